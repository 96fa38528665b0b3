// How long a wait of a test for something that must happen may take before the case calls it a
// hang: long enough that no loaded machine reaches it, since every wait returns as soon as its
// thing has happened. A wait for something that must not happen watches a span of its own.
#pragma once

namespace testsupport {

constexpr int kHangMs = 180000;

}  // namespace testsupport

/*
 * Builds an error, filling what_ from message_ because the message parameter has already been
 * moved from.
 */
#include "platform/framework/Error.h"

namespace fw {

Error::Error(int number, QString message)
    : number_(number)
    , message_(std::move(message))
    , what_(message_.toStdString())
{ }

}  // namespace fw

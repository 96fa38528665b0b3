// The office side of a connection: the UNO objects of the bridge and the remote office, for the
// office applications' sources only (it brings in the UNO headers). Conversions between the
// office's strings and Qt's live here too.
#pragma once

#include <QString>

#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

namespace office {

namespace css = com::sun::star;
using rtl::OUString;

struct OfficeSession
{
    css::uno::Reference<css::bridge::XBridge> bridge;
    css::uno::Reference<css::uno::XComponentContext> remote;
    css::uno::Reference<css::frame::XDesktop2> desktop;
};

// The in-process UNO context the bridges are made in (made once, kept for the process).
css::uno::Reference<css::uno::XComponentContext> localUnoContext();

inline OUString toOUString(const QString &s)
{
    return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), sal_Int32(s.size()));
}
inline QString toQString(const OUString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength());
}

}  // namespace office

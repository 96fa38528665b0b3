// Starting the office suite so that the program can reach it: whenever the user starts one of
// its programs (from an Extras entry, its desktop entry or the program file), the start gets
// the argument that makes the office listen on the user's own pipe, and no other argument
// changes. The office's Writer and Impress then answer as Word and PowerPoint do. Pure; any
// thread.
#pragma once

#include <QString>
#include <QStringList>

namespace extras {

// Whether program (an absolute path) starts the office suite: its file name, or that of the
// file its links lead to, is one of the suite's starters ("soffice", "libreoffice",
// "lowriter", "loimpress" and their kin).
bool isOfficeProgram(const QString &program);
// The argument that makes the office listen on the user's own pipe:
// "--accept=pipe,name=<the user's pipe>;urp;".
QString officeListenArgument();
// arguments with officeListenArgument() appended when program starts the office and they do
// not carry it yet; otherwise arguments as they are.
QStringList withOfficeListening(const QString &program, const QStringList &arguments);

}  // namespace extras

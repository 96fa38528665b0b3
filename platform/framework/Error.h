// The error type the framework raises: a number and a message, as the program's failure
// lines report them. Stand-ins throw it; the guard turns it into one log line.
#pragma once

#include <QString>

#include <exception>
#include <string>
#include <utility>

namespace fw {

class Error : public std::exception
{
public:
    Error(int number, QString message);

    int number() const noexcept { return number_; }
    const QString &message() const noexcept { return message_; }
    const char *what() const noexcept override { return what_.c_str(); }

private:
    int number_ = 0;
    QString message_;
    std::string what_;  // UTF-8 copy of the message for what()
};

// An input or output failure of the file system; number is the system's errno value.
class IOError : public Error
{
public:
    using Error::Error;
};

// Failures with no system number of their own take numbers from 1001 up, so they never
// read as an errno value or a database code in a failure line.

// A call on an object that is nothing (an empty folder item, a missing XML node).
class NilObjectError : public Error
{
public:
    static constexpr int Number = 1001;
    explicit NilObjectError(QString message)
        : Error(Number, std::move(message))
    { }
};

// An index outside the valid range.
class OutOfBoundsError : public Error
{
public:
    static constexpr int Number = 1002;
    explicit OutOfBoundsError(QString message)
        : Error(Number, std::move(message))
    { }
};

}  // namespace fw

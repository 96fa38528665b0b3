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

// A kind of failure with no system number of its own: its number is fixed, from 1001 up, so
// it never reads as an errno value or a database code in a failure line. Taken so far:
// 1001 nothing, 1002 out of bounds, 1003 key not found, 1004 text encoding, 1005 regular
// expression, 1006, 1008 and 1010 XML, 1007 date (the program's 1009: a stored value of the
// wrong kind; 1011: a spelling verdict the checker could not give).
template <int N> class NumberedError : public Error
{
public:
    static constexpr int Number = N;
    explicit NumberedError(QString message)
        : Error(N, std::move(message))
    { }
};

// A call on an object that is nothing (an empty folder item, a missing XML node).
class NilObjectError : public NumberedError<1001>
{
public:
    using NumberedError::NumberedError;
};

// An index outside the valid range.
class OutOfBoundsError : public NumberedError<1002>
{
public:
    using NumberedError::NumberedError;
};

}  // namespace fw

#pragma once

#include <QString>

#include <ostream>

// Failure output shows texts as readable UTF-8; every test file of the executable must see this.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::test {

// Every string literal of the C++ files below a folder, decoded ("\n" is a line break). Literals
// that the compiler joins ("a" "b") and literals joined by "+" with nothing else between them
// (QStringLiteral("a") + QStringLiteral("b")) count as one text. Comments are left out.
QStringList source_texts(const QString& folder);

// The same for one file's content.
QStringList literals_of(const QString& code);

} // namespace tarvo::test

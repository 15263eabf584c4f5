#pragma once

// Data files as a hand edit, a full disk or another program leaves them: each is refused with one
// German message, and the file stays as it is.
#include <QByteArray>

#include <vector>

namespace tarvo::test {

struct BrokenFile {
    const char* name;
    QByteArray text;
    const char* says; // a part of the message
};

inline std::vector<BrokenFile> broken_json_files()
{
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    return {
        { "truncated", QByteArrayLiteral("{\"browser\": \"Edge\", \"auto\": fa"), "(Zeichen " },
        { "empty", QByteArray(), "kein gültiges JSON" },
        { "number too large", QByteArrayLiteral("{\"auto\": 1e400}"), "Zahl zu groß" },
        { "deep nesting", deep, "Ebenen" },
        { "deep nesting then keys", QByteArrayLiteral("{\"rows\": ") + deep + QByteArrayLiteral(", \"a\": 1}"),
            "Ebenen" },
        { "invalid UTF-8", QByteArrayLiteral("{\"login_username\": \"M\xC3\x28x\"}"), "kein gültiges JSON" },
        { "UTF-16", QByteArrayLiteral("\xFF\xFE{\0}\0"), "kein gültiges JSON" },
    };
}

} // namespace tarvo::test

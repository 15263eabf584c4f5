// Ed25519 through our own key and signature decoding: RFC 8032 vectors, Wycheproof, strict Base64.
#include "fixtures.h"
#include "test_support.h"
#include "update_core/signature.h"

#include "core/errors.h"

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

QByteArray b64(const QByteArray& bytes)
{
    return bytes.toBase64();
}

bool verifies(const QByteArray& message, const QByteArray& signature_b64, const QString& key_b64)
{
    try {
        update::verify_signature(message, signature_b64, key_b64);
        return true;
    } catch (const InputError& error) {
        EXPECT_EQ(
            error.message(), QStringLiteral("Die Signatur der Updateinformationen ist ungültig. Update abgebrochen."));
        return false;
    }
}

} // namespace

TEST(Signature, Rfc8032Vectors)
{
    struct Case {
        const char* key;
        const char* message;
        const char* signature;
    };
    const Case cases[] = {
        { "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
            "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f059"
            "5bbe24655141438e7a100b" },
        { "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
            "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4"
            "302aeeb00d291612bb0c00" },
        { "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
            "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e971"
            "6ed28dc027beceea1ec40a" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(b64(test::hex_bytes(c.key)));
        const QByteArray message = test::hex_bytes(c.message);
        const QByteArray signature = test::hex_bytes(c.signature);
        EXPECT_TRUE(verifies(message, b64(signature), key));
        EXPECT_FALSE(verifies(message + "x", b64(signature), key));
        QByteArray flipped = signature;
        flipped[5] = char(flipped[5] ^ 1);
        EXPECT_FALSE(verifies(message, b64(flipped), key));
    }
}

TEST(Signature, WycheproofVectors)
{
    const Json suite
        = parse_json(test::read_file(test::data_path(QStringLiteral("update/wycheproof/ed25519_test.json"))),
            QStringLiteral("wycheproof"));
    int checked = 0;
    for (const Json& group : suite["testGroups"]) {
        const QString key
            = QString::fromLatin1(b64(test::hex_bytes(group["publicKey"]["pk"].get<std::string>().c_str())));
        for (const Json& vector : group["tests"]) {
            SCOPED_TRACE(vector["tcId"].get<int>());
            const QByteArray message = test::hex_bytes(vector["msg"].get<std::string>().c_str());
            const QByteArray signature = test::hex_bytes(vector["sig"].get<std::string>().c_str());
            EXPECT_EQ(verifies(message, b64(signature), key), vector["result"] == "valid");
            ++checked;
        }
    }
    EXPECT_EQ(checked, suite["numberOfTests"].get<int>());
}

TEST(Signature, StrictBase64AndWhiteSpace)
{
    const test::SigningKey key;
    const QByteArray message = "{\"schema\": 1}";
    const QByteArray good = key.sign(message);
    QByteArray inner_blank = good;
    inner_blank.insert(10, ' ');
    QByteArray unpadded = good;
    unpadded.chop(2);
    QByteArray wrong_alphabet = good;
    wrong_alphabet[3] = '-';
    QByteArray nonzero_tail = good;
    // the character before "==" carries four unused bits; setting one gives a second spelling
    nonzero_tail[nonzero_tail.size() - 3] = char(nonzero_tail[nonzero_tail.size() - 3] + 1);
    struct Case {
        const char* label;
        QByteArray signature;
        QString key;
        bool valid;
    };
    const QString pub = key.public_base64();
    const Case cases[] = {
        { "plain", good, pub, true },
        { "trailing line feed", good + "\n", pub, true },
        { "blanks and CR LF at both ends", " \t" + good + "\r\n", pub, true },
        { "blank inside", inner_blank, pub, false },
        { "missing fill", unpadded, pub, false },
        { "URL alphabet", wrong_alphabet, pub, false },
        { "unused bits set", nonzero_tail, pub, false },
        { "empty", "", pub, false },
        { "key with line feed", good, pub + QStringLiteral("\n"), false },
        { "short key", good, pub.left(40), false },
        { "other key", good, test::SigningKey().public_base64(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(verifies(message, c.signature, c.key), c.valid);
    }
}

// The credential store at its seam, with standard types: the same cases on the Secret Service
// (Linux, a private keyring) and the Credential Manager (Windows, a target of its own).
#include "platform/credential_store.h"
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <random>

#ifndef _WIN32
#include "secret_service.h"
using StoreFixture = tarvo::test::SecretServiceTest;
#else
using StoreFixture = ::testing::Test;
#endif

namespace tarvo::platform {
namespace {

// Targets of this test run alone: the tests of one store (a Wine prefix's Credential Manager) run
// side by side.
std::string own_target(const std::string& site)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    static const std::string run = std::to_string(std::random_device {}());
    return "TARVO-Spielbericht-Test/" + std::string(test->name()) + "-" + run + "/https://" + site;
}

class CredentialSeam : public StoreFixture {
protected:
    const std::string TARGET = own_target("seam.example");
    const std::string OTHER = own_target("other.example");

    void SetUp() override
    {
        StoreFixture::SetUp();
        remove_credential(TARGET);
        remove_credential(OTHER);
    }
    void TearDown() override
    {
        remove_credential(TARGET);
        remove_credential(OTHER);
    }
};

TEST_F(CredentialSeam, RoundTripOfUtf8TextsAndAnEmptyStore)
{
    EXPECT_FALSE(find_credential(TARGET).has_value());
    EXPECT_NO_THROW(remove_credential(TARGET));

    // umlauts, a character outside the Basic Multilingual Plane and 1280 UTF-16 units in all
    const std::string password = "Pässwört 😀 " + std::string(1268, 'x');
    store_credential(TARGET, "Kommentar", "Müller", password);
    const auto found = find_credential(TARGET);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->username, "Müller");
    EXPECT_EQ(found->password, password);
    EXPECT_FALSE(find_credential(OTHER).has_value());

    remove_credential(TARGET);
    EXPECT_FALSE(find_credential(TARGET).has_value());
}

TEST_F(CredentialSeam, AnotherUserNameReplacesTheCredential)
{
    store_credential(TARGET, "Kommentar", "erster", "eins");
    store_credential(OTHER, "Kommentar", "anderer", "zwei");
    store_credential(TARGET, "Kommentar", "zweiter", "drei");
    const auto found = find_credential(TARGET);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->username, "zweiter");
    EXPECT_EQ(found->password, "drei");
    remove_credential(TARGET);
    // one credential per target: nothing of the first user is left behind
    EXPECT_FALSE(find_credential(TARGET).has_value());
    ASSERT_TRUE(find_credential(OTHER).has_value());
    EXPECT_EQ(find_credential(OTHER)->password, "zwei");
}

// The store keeps the user name exactly as written: comparing names without regard to case
// (Unicode case folding) is the caller's job, so the store must not fold or trim them itself.
TEST_F(CredentialSeam, UserNamesComeBackExactlyAsWritten)
{
    for (const char* name : { "MÜLLER", "müller", " Straße ", "ǅemal 😀" }) {
        SCOPED_TRACE(name);
        store_credential(TARGET, "Kommentar", name, "geheim");
        const auto found = find_credential(TARGET);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->username, std::string(name));
    }
}

#ifdef _WIN32
// The Credential Manager holds at most 2560 bytes of password (CRED_MAX_CREDENTIAL_BLOB_SIZE):
// 1281 UTF-16 units are refused with ERROR_INVALID_PARAMETER and the stored credential stays.
// (Wine's CredWriteW stores any size; the store checks the documented limit itself.)
TEST_F(CredentialSeam, TheCredentialManagerRefusesMoreThan1280Units)
{
    store_credential(TARGET, "Kommentar", "erster", "eins");
    for (const std::string& password : { std::string(1281, 'x'), "😀" + std::string(1279, 'x') }) {
        try {
            store_credential(TARGET, "Kommentar", "zweiter", password);
            ADD_FAILURE() << "stored " << password.size() << " bytes";
        } catch (const SystemError& e) {
            EXPECT_EQ(e.code(), 87); // ERROR_INVALID_PARAMETER
            EXPECT_FALSE(e.text().empty());
        }
    }
    const auto found = find_credential(TARGET);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->username, "erster");
    EXPECT_EQ(found->password, "eins");
}
#endif

} // namespace
} // namespace tarvo::platform

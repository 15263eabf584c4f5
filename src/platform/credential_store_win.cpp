#include "platform/credential_store.h"

#include "platform/system_error.h"
#include "platform/wide_text_win.h"

#include <windows.h>

#include <wincred.h>

#include <string>
#include <vector>

namespace tarvo::platform {

namespace {

// CRED_MAX_CREDENTIAL_BLOB_SIZE of the current Windows SDK (5 * 512); mingw-w64's header still
// has the old value 512
constexpr size_t MAX_BLOB_BYTES = 5 * 512;

// Wipes the system's copy of the password and releases the record, whatever happens in between.
struct ReadRecord {
    PCREDENTIALW record = nullptr;
    ~ReadRecord()
    {
        if (!record)
            return;
        if (record->CredentialBlobSize != 0 && record->CredentialBlob)
            SecureZeroMemory(record->CredentialBlob, record->CredentialBlobSize);
        CredFree(record);
    }
};

} // namespace

void wipe(std::string& secret)
{
    SecureZeroMemory(secret.data(), secret.size());
    secret.clear();
}

void store_credential(
    const std::string& target, const std::string& comment, const std::string& username, const std::string& password)
{
    std::wstring target_name = to_wide(target);
    std::wstring comment_text = to_wide(comment);
    std::wstring user_name = to_wide(username);
    // the blob is the password in UTF-16LE without terminator, in a buffer of its own
    std::wstring units = to_wide(password);
    std::vector<BYTE> blob(units.size() * sizeof(wchar_t));
    if (!blob.empty())
        CopyMemory(blob.data(), units.data(), blob.size());
    SecureZeroMemory(units.data(), units.size() * sizeof(wchar_t));

    // the documented limit of CredWriteW, which Windows refuses with ERROR_INVALID_PARAMETER
    if (blob.size() > MAX_BLOB_BYTES) {
        SecureZeroMemory(blob.data(), blob.size());
        fail(ERROR_INVALID_PARAMETER);
    }

    CREDENTIALW record {};
    record.Flags = 0;
    record.Type = CRED_TYPE_GENERIC;
    record.TargetName = target_name.data();
    record.Comment = comment_text.data();
    record.CredentialBlobSize = DWORD(blob.size());
    record.CredentialBlob = blob.empty() ? nullptr : blob.data();
    record.Persist = CRED_PERSIST_LOCAL_MACHINE;
    record.AttributeCount = 0;
    record.Attributes = nullptr;
    record.TargetAlias = nullptr;
    record.UserName = user_name.data();
    const BOOL written = CredWriteW(&record, 0);
    const DWORD code = written ? ERROR_SUCCESS : GetLastError();
    SecureZeroMemory(blob.data(), blob.size());
    if (!written)
        fail(code);
}

std::optional<StoredCredential> find_credential(const std::string& target)
{
    const std::wstring target_name = to_wide(target);
    ReadRecord read;
    if (!CredReadW(target_name.c_str(), CRED_TYPE_GENERIC, 0, &read.record)) {
        const DWORD code = GetLastError();
        read.record = nullptr;
        if (code == ERROR_NOT_FOUND)
            return std::nullopt;
        fail(code);
    }
    StoredCredential credential;
    if (read.record->UserName)
        credential.username = to_utf8(read.record->UserName);
    if (read.record->CredentialBlobSize != 0 && read.record->CredentialBlob)
        credential.password = to_utf8(std::wstring_view(reinterpret_cast<const wchar_t*>(read.record->CredentialBlob),
            read.record->CredentialBlobSize / sizeof(wchar_t)));
    return credential;
}

void remove_credential(const std::string& target)
{
    const std::wstring target_name = to_wide(target);
    if (CredDeleteW(target_name.c_str(), CRED_TYPE_GENERIC, 0))
        return;
    const DWORD code = GetLastError();
    if (code != ERROR_NOT_FOUND)
        fail(code);
}

} // namespace tarvo::platform

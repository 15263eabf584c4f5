#include "platform/credential_store.h"

#include "platform/shared_library.h"
#include "platform/system_error.h"

#include <libsecret/secret.h>

#include <cstring>
#include <memory>
#include <string.h>

namespace tarvo::platform {

namespace {

// The functions of libsecret and of the GLib it brings; the library loads when the store is first
// used, so that a program's start does not load it and the dozen libraries it needs.
#define TARVO_SECRET_FUNCTIONS(X)                                                                                      \
    X(g_error_free)                                                                                                    \
    X(g_free)                                                                                                          \
    X(g_hash_table_insert)                                                                                             \
    X(g_hash_table_lookup)                                                                                             \
    X(g_hash_table_new_full)                                                                                           \
    X(g_hash_table_unref)                                                                                              \
    X(g_list_free_full)                                                                                                \
    X(g_object_unref)                                                                                                  \
    X(g_str_equal)                                                                                                     \
    X(g_str_hash)                                                                                                      \
    X(g_strdup)                                                                                                        \
    X(secret_item_delete_sync)                                                                                         \
    X(secret_item_get_attributes)                                                                                      \
    X(secret_item_get_locked)                                                                                          \
    X(secret_item_get_modified)                                                                                        \
    X(secret_item_get_secret)                                                                                          \
    X(secret_password_clearv_sync)                                                                                     \
    X(secret_service_search_sync)                                                                                      \
    X(secret_service_store_sync)                                                                                       \
    X(secret_value_get)                                                                                                \
    X(secret_value_new)                                                                                                \
    X(secret_value_unref)

struct Secret {
#define TARVO_DECLARE(name) decltype(&::name) name = nullptr;
    TARVO_SECRET_FUNCTIONS(TARVO_DECLARE)
#undef TARVO_DECLARE
};

// libsecret, loaded on first use; SystemError when it or one of its functions is missing (the next
// use tries again), which the callers report as any failure of the store
const Secret& libsecret()
{
    static const Secret loaded = [] {
        const SharedLibrary library("libsecret-1.so.0");
        Secret functions;
#define TARVO_RESOLVE(name) library.resolve(functions.name, #name);
        TARVO_SECRET_FUNCTIONS(TARVO_RESOLVE)
#undef TARVO_RESOLVE
        return functions;
    }();
    return loaded;
}

// Items carry the target and the user name as attributes; the password is the item's secret.
const SecretSchema* schema()
{
    static const SecretSchema s = [] {
        SecretSchema value {};
        value.name = "de.tarvo.Spielbericht.Credential";
        value.flags = SECRET_SCHEMA_NONE;
        value.attributes[0] = { "target", SECRET_SCHEMA_ATTRIBUTE_STRING };
        value.attributes[1] = { "username", SECRET_SCHEMA_ATTRIBUTE_STRING };
        return value;
    }();
    return &s;
}

struct HashTableFree {
    void operator()(GHashTable* table) const { libsecret().g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableFree>;

struct ItemListFree {
    void operator()(GList* list) const { libsecret().g_list_free_full(list, libsecret().g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListFree>;

struct ValueFree {
    void operator()(SecretValue* value) const { libsecret().secret_value_unref(value); }
};

Attributes attributes_of(const std::string& target)
{
    Attributes table(libsecret().g_hash_table_new_full(
        libsecret().g_str_hash, libsecret().g_str_equal, libsecret().g_free, libsecret().g_free));
    libsecret().g_hash_table_insert(table.get(), libsecret().g_strdup("target"), libsecret().g_strdup(target.c_str()));
    return table;
}

[[noreturn]] void fail(GError* error)
{
    const long code = error ? error->code : -1;
    const std::string text = error && error->message ? error->message : "Secret Service";
    if (error)
        libsecret().g_error_free(error);
    throw SystemError(code, text);
}

// Every item stored for the target; locked ones are unlocked (the desktop may ask the user).
ItemList items_of(const std::string& target, int flags)
{
    GError* error = nullptr;
    const Attributes attributes = attributes_of(target);
    GList* found = libsecret().secret_service_search_sync(
        nullptr, schema(), attributes.get(), SecretSearchFlags(SECRET_SEARCH_ALL | flags), nullptr, &error);
    if (error) {
        libsecret().g_list_free_full(found, libsecret().g_object_unref);
        fail(error);
    }
    return ItemList(found);
}

std::string attribute(SecretItem* item, const char* name)
{
    GHashTable* attributes = libsecret().secret_item_get_attributes(item);
    const auto* value = static_cast<const char*>(libsecret().g_hash_table_lookup(attributes, name));
    std::string text = value ? value : "";
    libsecret().g_hash_table_unref(attributes);
    return text;
}

} // namespace

void wipe(std::string& secret)
{
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

void store_credential(
    const std::string& target, const std::string& comment, const std::string& username, const std::string& password)
{
    const Attributes attributes = attributes_of(target);
    libsecret().g_hash_table_insert(
        attributes.get(), libsecret().g_strdup("username"), libsecret().g_strdup(username.c_str()));
    // the value copies the password into the library's non-pageable memory
    const std::unique_ptr<SecretValue, ValueFree> value(
        libsecret().secret_value_new(password.data(), gssize(password.size()), "text/plain"));
    GError* error = nullptr;
    // an item with the same target and user name is replaced in place
    libsecret().secret_service_store_sync(
        nullptr, schema(), attributes.get(), SECRET_COLLECTION_DEFAULT, comment.c_str(), value.get(), nullptr, &error);
    if (error)
        fail(error);
    // one credential per target: items of an earlier user name go only after the new one is stored
    const ItemList items = items_of(target, 0);
    for (GList* node = items.get(); node; node = node->next) {
        auto* item = static_cast<SecretItem*>(node->data);
        if (attribute(item, "username") == username)
            continue;
        if (!libsecret().secret_item_delete_sync(item, nullptr, &error))
            fail(error);
    }
}

std::optional<StoredCredential> find_credential(const std::string& target)
{
    const ItemList items = items_of(target, SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
    SecretItem* newest = nullptr;
    for (GList* node = items.get(); node; node = node->next) {
        auto* item = static_cast<SecretItem*>(node->data);
        if (!newest || libsecret().secret_item_get_modified(item) > libsecret().secret_item_get_modified(newest))
            newest = item;
    }
    if (!newest)
        return std::nullopt;
    if (libsecret().secret_item_get_locked(newest))
        throw SystemError(-1, "Der Schlüsselbund ist gesperrt.");
    const std::unique_ptr<SecretValue, ValueFree> value(libsecret().secret_item_get_secret(newest));
    if (!value)
        throw SystemError(-1, "Das gespeicherte Passwort konnte nicht geladen werden.");
    gsize length = 0;
    const gchar* bytes = libsecret().secret_value_get(value.get(), &length);
    return StoredCredential { attribute(newest, "username"), std::string(bytes, length) };
}

void remove_credential(const std::string& target)
{
    const Attributes attributes = attributes_of(target);
    GError* error = nullptr;
    // false without an error only means that nothing was stored
    libsecret().secret_password_clearv_sync(schema(), attributes.get(), nullptr, &error);
    if (error)
        fail(error);
}

} // namespace tarvo::platform

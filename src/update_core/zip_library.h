#pragma once

#include <zip.h>

namespace tarvo::update {

// The functions of libzip that the updater uses; the library loads when the first update package is
// opened, so that a program's start does not load it.
#define TARVO_ZIP_FUNCTIONS(X)                                                                                         \
    X(zip_discard)                                                                                                     \
    X(zip_error_code_system)                                                                                           \
    X(zip_error_code_zip)                                                                                              \
    X(zip_error_fini)                                                                                                  \
    X(zip_error_init)                                                                                                  \
    X(zip_error_system_type)                                                                                           \
    X(zip_fclose)                                                                                                      \
    X(zip_file_get_error)                                                                                              \
    X(zip_file_get_external_attributes)                                                                                \
    X(zip_fopen_index)                                                                                                 \
    X(zip_fread)                                                                                                       \
    X(zip_get_error)                                                                                                   \
    X(zip_get_name)                                                                                                    \
    X(zip_get_num_entries)                                                                                             \
    X(zip_open_from_source)                                                                                            \
    X(zip_source_file_create)                                                                                          \
    X(zip_source_free)                                                                                                 \
    X(zip_stat_index)                                                                                                  \
    X(zip_stat_init)

struct Zip {
#define TARVO_DECLARE(name) decltype(&::name) name = nullptr;
    TARVO_ZIP_FUNCTIONS(TARVO_DECLARE)
#undef TARVO_DECLARE
};

// libzip, loaded on first use; PlatformError with the system's text when it or one of its
// functions is missing (the next use tries again).
const Zip& libzip();

} // namespace tarvo::update

#pragma once

// The one entry point of the PDF reader module, callable from C: the program loads the module when
// it reads its first PDF (reports::pdf_text), so that poppler is not loaded at every start.

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define TARVO_PDF_READER_EXPORT __declspec(dllexport)
#else
#define TARVO_PDF_READER_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum TarvoPdfStatus {
    TARVO_PDF_OK = 0, // the sink received the text
    TARVO_PDF_ENCRYPTED = 1, // the file needs a password
    TARVO_PDF_DAMAGED = 2, // not a readable PDF
    TARVO_PDF_FAILED = 3 // an unexpected failure; the failure sink received its technical text
};

// Receives UTF-16 text of the given length in code units, valid only during the call.
typedef void (*TarvoPdfTextSink)(void* context, const uint16_t* text, size_t length);
// Receives the technical text of an unexpected failure (the library's own bytes, zero-terminated).
typedef void (*TarvoPdfFailureSink)(void* context, const char* text);

// The text of every page of the PDF at `path` (the file name's bytes as the system takes them), as
// reports::pdf_text describes it, handed to `sink` once; returns a TarvoPdfStatus. No exception
// leaves it. Safe to call from several threads: one file is read at a time.
typedef int (*TarvoPdfTextFunction)(
    const char* path, TarvoPdfTextSink sink, TarvoPdfFailureSink failure, void* context);

#ifdef TARVO_PDF_READER_MODULE
TARVO_PDF_READER_EXPORT int tarvo_pdf_text(
    const char* path, TarvoPdfTextSink sink, TarvoPdfFailureSink failure, void* context);
#endif

#ifdef __cplusplus
}
#endif

// The name the module exports the function under
#define TARVO_PDF_TEXT_FUNCTION "tarvo_pdf_text"

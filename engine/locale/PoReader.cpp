#include "engine/locale/PoReader.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gettext-po.h>

namespace hex {
namespace {

// libgettextpo reports problems through a handler that must not return on a fatal error; the
// reader below is the only caller, one at a time on the main thread, and it keeps no C++ object
// with a destructor alive across the jump.
struct ReadState {
    std::jmp_buf fatal;
    char first[512];  // the first error, "file:line: text"
    bool failed;
};
ReadState* gReading = nullptr;

void Note(int severity, const char* filename, std::size_t lineno, const char* text) {
    if (severity == PO_SEVERITY_WARNING || gReading == nullptr) return;
    if (!gReading->failed) {
        std::snprintf(gReading->first, sizeof gReading->first, "%s:%zu: %s",
                      filename ? filename : "?", lineno, text ? text : "error");
        gReading->failed = true;
    }
}

void OnError(int severity, po_message_t, const char* filename, std::size_t lineno, std::size_t, int,
             const char* text) {
    Note(severity, filename, lineno, text);
    if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(gReading->fatal, 1);
}

void OnError2(int severity, po_message_t, const char* filename1, std::size_t lineno1, std::size_t,
              int, const char* text1, po_message_t, const char*, std::size_t, std::size_t, int,
              const char*) {
    Note(severity, filename1, lineno1, text1);
    if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(gReading->fatal, 1);
}

// Plain C frame between setjmp and the library: nothing here needs unwinding.
po_file_t ReadGuarded(const char* path, ReadState& state) {
    static const po_xerror_handler handler = {OnError, OnError2};
    gReading = &state;
    po_file_t file = nullptr;
    if (setjmp(state.fatal) == 0) file = po_file_read(path, &handler);
    gReading = nullptr;
    return file;
}

}  // namespace

bool ReadPoFile(const std::string& path, std::vector<std::pair<std::string, std::string>>& out,
                std::string& error) {
    out.clear();
    ReadState state{};
    po_file_t file = ReadGuarded(path.c_str(), state);
    if (state.failed || file == nullptr) {
        if (file != nullptr) po_file_free(file);
        error = state.failed ? std::string(state.first)
                             : path + ": " + std::strerror(errno != 0 ? errno : ENOENT);
        return false;
    }
    po_message_iterator_t it = po_message_iterator(file, nullptr);
    while (po_message_t m = po_next_message(it)) {
        const char* id = po_message_msgid(m);
        const char* str = po_message_msgstr(m);
        if (id == nullptr || *id == '\0' || str == nullptr || *str == '\0') continue;
        if (po_message_is_obsolete(m) || po_message_is_fuzzy(m)) continue;
        out.emplace_back(id, str);
    }
    po_message_iterator_free(it);
    po_file_free(file);
    return true;
}

}  // namespace hex

/*
 * Maps resource paths to files under the data folder and reads them as checked UTF-8. Load goes
 * through FileOf, which refuses whatever IsValidPath rejects before a file path is built, and then
 * strips a byte-order mark and validates the text. FileName uses the same mapping through the
 * installed instance, so messages can name the real file. The installed pointer is not owning.
 */
#include "engine/assets/TextResources.h"

#include "engine/log/MyLog.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace hex {

namespace {
TextResources* sCurrent = nullptr;
}

TextResources::~TextResources() {
    // Leaves the pointer alone when another instance has been installed since.
    if (sCurrent == this) sCurrent = nullptr;
}

TextResources* TextResources::Current() {
    return sCurrent;
}

TextResources* TextResources::Install(TextResources* resources) {
    TextResources* previous = sCurrent;
    sCurrent = resources;
    return previous;
}

bool TextResources::IsValidPath(std::string_view path) {
    if (path.empty()) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('/', start);
        const std::string_view part = path.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // "/a", "a//b" and "a/" each yield an empty part, so this one test also refuses absolute
        // paths and trailing slashes.
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            if (c == '\\' || c == '\0') return false;
        }
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::optional<std::filesystem::path> TextResources::FileOf(std::string_view resourcePath) const {
    if (!IsValidPath(resourcePath)) return std::nullopt;
    std::filesystem::path file = mDataDir / std::filesystem::path(resourcePath);
    // Appends to the last name without a separator, which the / operator would insert; a dot
    // already in the name is kept.
    file += kExtension;
    return file;
}

std::optional<std::string> TextResources::Load(std::string_view resourcePath) const {
    const std::optional<std::filesystem::path> file = FileOf(resourcePath);
    if (!file) {
        MyLog::Error("invalid text resource path: \"" + std::string(resourcePath) + "\"");
        return std::nullopt;
    }
    std::error_code ec;
    // A missing file returns nothing without a log entry, unlike an invalid path or bad encoding.
    if (!std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (!IsValidUtf8(text)) {
        MyLog::Error("text resource is not UTF-8 text: " + file->string());
        return std::nullopt;
    }
    return text;
}

bool IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        char32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, before the loop below could
        // read past it.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six low bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by sequence length and holds the smallest value that needs it: C0 80
        // decodes to 0, below 0x80, so it is refused as overlong.
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::string TextResources::FileName(std::string_view resourcePath) {
    if (const TextResources* current = Current()) {
        if (auto file = current->FileOf(resourcePath)) return file->string();
    }
    return std::string(resourcePath);
}

}  // namespace hex

// Building a task's resources: the program's resource script and module definition compiled,
// the icons they name decoded, and the platform's stock icons in the same icon table.
#include "win16/resources/resources.h"

#include <array>
#include <optional>

#include "win16/display/png.h"
#include "win16/resources/resource_script.h"

namespace win16 {

namespace {

// Entry i of icons_ has the handle kFirstIcon + i, so the third picture is 0x0102. Starting above
// zero leaves 0 free to mean that there is no icon.
constexpr WORD kFirstIcon = 0x0100;

struct StockIcon {
    int id;
    const char* file;
};

constexpr std::array kStockIcons = {
    StockIcon{32512, "application.png"},  // IDI_APPLICATION
    StockIcon{32513, "hand.png"},         // IDI_HAND
    StockIcon{32515, "exclamation.png"},  // IDI_EXCLAMATION
};

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The integer test comes first because such a name holds a number, not an address that can be
// read. A text without a leading '#' gives nullopt, which the lookups treat as not found.
std::optional<int> resourceId(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return int((std::uintptr_t)name);
    if (name[0] != '#') return std::nullopt;
    int id = 0;
    for (const char* p = name + 1; *p; ++p) {
        // Testing id before it grows keeps it at 655359 or less, so the int cannot overflow.
        // "#70000" passes this loop with id 70000 and is turned down by the range check after it.
        if (*p < '0' || *p > '9' || id > 0xFFFF) return std::nullopt;
        id = id * 10 + (*p - '0');
    }
    // A lone "#" has no digits and must not pass as id 0.
    return name[1] && id <= 0xFFFF ? std::optional<int>(id) : std::nullopt;
}

}  // namespace

Resources::Resources(const TaskImage& image) {
    const EmbeddedFile* scriptFile = nullptr;
    const EmbeddedFile* definitionFile = nullptr;
    for (const EmbeddedFile& file : image.files) {
        std::string_view name = file.name;
        // The slot is the pointer that the suffix selects, so one test below catches a second file
        // of either kind.
        const EmbeddedFile** slot = endsWith(name, ".rc")    ? &scriptFile
                                    : endsWith(name, ".def") ? &definitionFile
                                                             : nullptr;
        if (!slot) continue;
        if (*slot) resourceFault(name, 1, "a program has one such file, and " + std::string((*slot)->name) + " is one too");
        *slot = &file;
    }
    if (definitionFile) module_ = parseModuleDefinition(definitionFile->text(), definitionFile->name);
    if (scriptFile) {
        ResourceScript script = parseResourceScript(scriptFile->text(), scriptFile->name);
        strings_ = std::move(script.strings);
        dialogs_ = std::move(script.dialogs);
        for (const auto& [id, icon] : script.icons) {
            const EmbeddedFile* picture = findEmbeddedFile(image.files, icon.file);
            if (!picture) resourceFault(scriptFile->name, icon.line, "no file '" + icon.file + "' comes with the program");
            std::string error;
            std::optional<Picture> decoded = decodePng({picture->data, picture->size}, error);
            if (!decoded) resourceFault(scriptFile->name, icon.line, icon.file + ": " + error);
            // Program icons enter the table before the stock ones: with two of them, they get
            // 0x0100 and 0x0101, and the stock icons start at 0x0102.
            programIcons_.emplace(id, addIcon(std::move(*decoded)));
        }
    }
    for (const StockIcon& stock : kStockIcons) {
        const EmbeddedFile* file = findEmbeddedFile(win16PlatformFiles(), stock.file);
        std::string error;
        std::optional<Picture> decoded;
        // A stock picture that is absent or does not decode is skipped, not a fault; its id then
        // yields handle 0.
        if (file) decoded = decodePng({file->data, file->size}, error);
        if (decoded) stockIcons_.emplace(stock.id, addIcon(std::move(*decoded)));
    }
}

// Only the constructor calls this, so the vector does not grow later and pointers from iconPicture
// stay valid as long as the object is unchanged.
WORD Resources::addIcon(Picture picture) {
    icons_.push_back(std::move(picture));
    return WORD(kFirstIcon + icons_.size() - 1);
}

const std::string* Resources::string(UINT id) const {
    auto it = strings_.find(id);
    return it == strings_.end() ? nullptr : &it->second;
}

const DialogTemplate* Resources::dialog(LPCSTR name) const {
    std::optional<int> id = resourceId(name);
    auto it = id ? dialogs_.find(*id) : dialogs_.end();
    return it == dialogs_.end() ? nullptr : &it->second;
}

HICON Resources::iconHandle(HINSTANCE instance, LPCSTR name) const {
    std::optional<int> id = resourceId(name);
    // Only zero or nonzero matters here, and an id absent from the chosen table is not sought in
    // the other.
    const std::map<int, WORD>& table = instance ? programIcons_ : stockIcons_;
    auto it = id ? table.find(*id) : table.end();
    return it == table.end() ? HICON{} : HICON(it->second);
}

const Picture* Resources::iconPicture(HICON icon) const {
    std::size_t index = std::size_t(icon.value) - kFirstIcon;
    // The first test rejects handles below the base, including 0, for which the subtraction gives
    // no usable index.
    if (icon.value < kFirstIcon || index >= icons_.size()) return nullptr;
    return &icons_[index];
}

const Picture* Resources::icon(HINSTANCE instance, LPCSTR name) const {
    return iconPicture(iconHandle(instance, name));
}

}  // namespace win16

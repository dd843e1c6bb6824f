#include "settings/setting_catalogue.h"

#include <charconv>

namespace zenlith {
namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool itemValue(const char* item, std::int32_t& value) {
    const std::string_view text(item);
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc{};
}

std::size_t indexOf(const SettingDescription& setting) {
    return static_cast<std::size_t>(&setting - kSettings);
}

}  // namespace

const SettingDescription* SettingCatalogue::find(std::string_view name) {
    for (const SettingDescription& setting : kSettings) {
        if ((setting.storedName != nullptr && equalNoCase(name, setting.storedName)) ||
            name == setting.option) {
            return &setting;
        }
    }
    return nullptr;
}

bool SettingCatalogue::dialogAccepts(const SettingDescription& setting, std::int32_t value) {
    switch (setting.dialog.kind) {
        case DialogKind::CheckBox:
            return value == 0 || value == 1;
        case DialogKind::DropDownList:
            for (const char* item : setting.dialog.items) {
                std::int32_t offered = 0;
                if (itemValue(item, offered) && offered == value) return true;
            }
            return false;
        case DialogKind::RadioButtons:
        case DialogKind::CheckBoxGroup:
            return value >= 0 && static_cast<std::size_t>(value) < setting.dialog.buttons.size();
        case DialogKind::None:
            break;
    }
    return value >= setting.low && value <= setting.high;
}

std::string SettingCatalogue::dialogChoices(const SettingDescription& setting) {
    if (setting.kind == SettingKind::Flag) return "0 or 1";
    std::int32_t low = setting.low;
    std::int32_t high = setting.high;
    if (setting.dialog.kind == DialogKind::RadioButtons ||
        setting.dialog.kind == DialogKind::CheckBoxGroup) {
        low = 0;
        high = static_cast<std::int32_t>(setting.dialog.buttons.size()) - 1;
    }
    if (setting.dialog.kind == DialogKind::DropDownList) {
        // A list of consecutive numbers reads as a range.
        const auto items = setting.dialog.items;
        bool consecutive = true;
        std::int32_t previous = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            std::int32_t value = 0;
            itemValue(items[i], value);
            consecutive = consecutive && (i == 0 || value == previous + 1);
            previous = value;
        }
        if (!consecutive) {
            std::string text;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
                text += items[i];
            }
            return text;
        }
        itemValue(items.front(), low);
        itemValue(items.back(), high);
    }
    return std::to_string(low) + " to " + std::to_string(high);
}

bool SettingCatalogue::isGiven(const SaverSettings& settings, const SettingDescription& setting) {
    return (settings.givenValues >> indexOf(setting) & 1u) != 0;
}

void SettingCatalogue::markGiven(SaverSettings& settings, const SettingDescription& setting) {
    settings.givenValues |= 1u << indexOf(setting);
}

void SettingCatalogue::giveDefaults(SaverSettings& settings) {
    settings.setDefaults();
    for (const SettingDescription& setting : kSettings) markGiven(settings, setting);
}

void SettingCatalogue::give(SaverSettings& settings, const SettingDescription& setting,
                            std::int32_t value) {
    if (setting.field == nullptr) return;
    settings.*setting.field = value;
    markGiven(settings, setting);
}

}  // namespace zenlith

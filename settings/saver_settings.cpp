#include "settings/saver_settings.h"

#include "settings/setting_catalogue.h"

namespace zenlith {

void SaverSettings::setDefaults() {
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.field != nullptr) this->*setting.field = setting.defaultValue;
    }
    givenValues = 0;
}

}  // namespace zenlith

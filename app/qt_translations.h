// Qt's own texts (the file and colour dialogs, the standard buttons, the line edit's menu) in the
// program's language: Qt's translation catalogue of the current language ("qtbase_<locale>.qm",
// Debian's qt6-translations-l10n) is installed into the application and switched with the
// language, so an open Qt dialog follows a change at once.
#pragma once

#include <QString>
#include <memory>

class QTranslator;

namespace zk {

// Which of Qt's catalogues a language of the text table takes: one row per language number.
// English uses Qt's own texts.
struct QtCatalogueOfLanguage {
    int language;        // the text table's language number
    const char* locale;  // Qt's catalogue suffix ("de", "zh_CN"); nullptr: Qt's own texts
};

// The catalogue suffix of `language`, nullptr for English or a language without a row.
const char* QtCatalogueLocale(int language);
// Whether the table has a row for `language` (every language of the text table needs one).
bool HasQtCatalogueRow(int language);

class QtTranslations {
  public:
    // `folder`: where the catalogues lie (empty: Qt's translations folder).
    explicit QtTranslations(QString folder = {});
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Makes Qt's texts those of `language`; true when its catalogue (or Qt's own English) is in
    // place, false when the catalogue is missing (Qt's texts stay English).
    bool Apply(int language);

  private:
    QString folder_;
    std::unique_ptr<QTranslator> translator_;
    int language_ = -1;
};

}  // namespace zk

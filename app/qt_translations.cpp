/*
 * Maps a language number to the suffix of a Qt translation catalogue and keeps at most one
 * translator for it installed in the application. Apply drops the old translator, looks up the new
 * suffix, loads the catalogue and installs it only after a successful load. The table lookups are
 * free functions over RowOf, so they work without a QtTranslations object.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>
#include <array>

namespace zk {
namespace {

Q_LOGGING_CATEGORY(lcQtTexts, "zk.app.qttexts", QtWarningMsg)

// New languages of the text table add their row here.
constexpr std::array kCatalogues{
    QtCatalogueOfLanguage{0, nullptr}, QtCatalogueOfLanguage{1, "zh_CN"},
    QtCatalogueOfLanguage{2, "zh_TW"}, QtCatalogueOfLanguage{3, "de"},
    QtCatalogueOfLanguage{4, "ja"},    QtCatalogueOfLanguage{5, "fr"},
    QtCatalogueOfLanguage{6, "es"},    QtCatalogueOfLanguage{7, "it"},
    QtCatalogueOfLanguage{8, "pt_BR"}, QtCatalogueOfLanguage{9, "pl"},
    QtCatalogueOfLanguage{10, "ru"},   QtCatalogueOfLanguage{11, "ko"},
    QtCatalogueOfLanguage{12, "tr"},
};

// Callers get the row and not just its locale, because language 0 has a row with a null locale
// while 13 has no row at all.
const QtCatalogueOfLanguage* RowOf(int language) {
    for (const QtCatalogueOfLanguage& row : kCatalogues) {
        if (row.language == language) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

const char* QtCatalogueLocale(int language) {
    const QtCatalogueOfLanguage* row = RowOf(language);
    return row != nullptr ? row->locale : nullptr;
}

bool HasQtCatalogueRow(int language) {
    return RowOf(language) != nullptr;
}

QtTranslations::QtTranslations(QString folder)
    : folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                               : std::move(folder)) {}

QtTranslations::~QtTranslations() {
    if (translator_ != nullptr) {
        QCoreApplication::removeTranslator(translator_.get());
    }
}

bool QtTranslations::Apply(int language) {
    // After a failed load language_ already holds the number but translator_ is null, so a second
    // call with the same language passes this test and tries the catalogue again.
    if (language == language_ &&
        (translator_ != nullptr || QtCatalogueLocale(language) == nullptr)) {
        return true;
    }
    language_ = language;
    // Removing and installing a translator each tell every widget of the language change.
    if (translator_ != nullptr) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    const char* locale = QtCatalogueLocale(language);
    if (locale == nullptr) {
        return true;
    }
    auto translator = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(locale);
    // Language 1 asks for "qtbase_zh_CN"; load adds ".qm" itself. On failure the local translator
    // is destroyed and translator_ stays null.
    if (!translator->load(name, folder_)) {
        qCWarning(lcQtTexts) << "Qt's texts stay English: no" << name << "in" << folder_;
        return false;
    }
    translator_ = std::move(translator);
    QCoreApplication::installTranslator(translator_.get());
    return true;
}

}  // namespace zk

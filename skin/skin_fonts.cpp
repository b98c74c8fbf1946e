/*
 * Hands each family and substitute pair of the program's font table to Qt, which then tries the
 * substitute when the family itself is not installed.
 */
#include "skin/skin_fonts.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include "qorlib/font_substitutes.h"

namespace zk {

void InstallSkinFontSubstitutions() {
    // Initialising a function-local static is thread-safe, so concurrent first callers still run
    // the loop a single time.
    static const bool installed = [] {
        for (const FontSubstitute& entry : ProgramFontSubstitutes()) {
            QFont::insertSubstitution(
                QString::fromUtf8(entry.family.data(), static_cast<qsizetype>(entry.family.size())),
                QString::fromUtf8(entry.substitute.data(),
                                  static_cast<qsizetype>(entry.substitute.size())));
        }
        return true;
    }();
    (void)installed;
}

}  // namespace zk

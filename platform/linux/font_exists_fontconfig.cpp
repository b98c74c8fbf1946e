/*
 * Tells whether a font face can be used: fontconfig is asked for the family itself, then for the
 * substitute the program draws in its place.
 */
#include <fontconfig/fontconfig.h>

#include "platform/font_exists.h"
#include "qorlib/font_substitutes.h"

namespace zk {
namespace {

bool FamilyInstalled(const std::string& faceName) {
    if (faceName.empty()) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return false;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // FcFontList returns only fonts that match the pattern, where FcFontMatch would offer the
    // nearest one for any name. The list belongs to the caller, so nfont is read before it is
    // destroyed.
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    if (objects != nullptr) {
        FcObjectSetDestroy(objects);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

bool FontExists(const std::string& faceName) {
    if (faceName.empty()) {
        return false;
    }
    if (FamilyInstalled(faceName)) {
        return true;
    }
    // A face the program draws with its own substitute is there when the substitute is.
    const std::string_view substitute = ProgramFontSubstitute(faceName);
    // An empty substitute means the face has none.
    return !substitute.empty() && FamilyInstalled(std::string(substitute));
}

}  // namespace zk

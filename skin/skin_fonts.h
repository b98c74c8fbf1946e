// Font families that skins and texts name after Windows fonts, mapped to faces this desktop has,
// so that Chinese and Japanese captions draw in a real CJK face (fonts-noto-cjk) and Latin ones
// in a metric-compatible face (fonts-liberation).
#pragma once

namespace zk {

// Registers the substitutions with Qt once per process; later calls do nothing.
void InstallSkinFontSubstitutions();

}  // namespace zk

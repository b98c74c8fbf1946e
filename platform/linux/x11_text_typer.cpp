/*
 * Types text into whatever window has the focus by sending fake key events through XTEST. TypeText
 * first neutralises the modifiers, then turns each character into a key symbol and looks for a key
 * that gives it; when there is none, a key code without symbols is borrowed and remapped.
 * Afterwards the modifiers are put back and a timer is started that clears the borrowed codes. The
 * keyboard mapping belongs to the whole server, so other programs see the borrowed codes until
 * Restore has run.
 */
#include "platform/linux/x11_text_typer.h"

#include "platform/linux/desktop_log.h"

#include <QTimer>
#include <algorithm>
#include <map>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace zk {

struct X11TextTyper::State {
    Display* display = nullptr;
    int restoreDelayMs = 1000;
    QTimer restoreTimer;
    // Holds the same key codes as spareOrder; the two must change together, or FindKey would hand
    // out a code that has already been given back.
    std::map<KeySym, KeyCode> borrowed;  // key symbol -> spare key code holding it
    std::vector<KeyCode> spareOrder;     // borrowed codes, oldest first

    struct Stroke {
        KeyCode keycode = 0;
        bool shift = false;
    };

    // What the keyboard held or locked before the typing, taken away for its duration.
    struct KeyboardState {
        unsigned lockedMods = 0;
        unsigned latchedMods = 0;
        std::vector<KeyCode> heldModifiers;
    };

    bool Open();
    KeyboardState Neutralise();
    void Reinstate(const KeyboardState& before);
    std::optional<Stroke> FindKey(KeySym keysym);
    std::optional<KeyCode> FreeKeycode();
    std::optional<Stroke> Borrow(KeySym keysym);
    void Restore();
    void Tap(const Stroke& stroke);
};

namespace {

// Control characters are mapped by hand to the keys that produce them; both line feed and carriage
// return press Return, so a CR LF pair presses it twice.
KeySym KeysymOfCharacter(char32_t c) {
    switch (c) {
        case U'\n':
            return XK_Return;
        case U'\r':
            return XK_Return;
        case U'\t':
            return XK_Tab;
        case U'\b':
            return XK_BackSpace;
        default:
            break;
    }
    const xkb_keysym_t sym = xkb_utf32_to_keysym(c);
    // The fallback is X's direct Unicode form of a key symbol: U+1F600 becomes 0x0101F600.
    return sym != XKB_KEY_NoSymbol ? sym : static_cast<KeySym>(0x01000000 | c);
}

}  // namespace

// Connects at the first use and keeps the connection. A failure leaves display null, so the next
// call tries again.
bool X11TextTyper::State::Open() {
    if (display != nullptr)
        return true;
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        qCWarning(lcX11) << "typing unavailable: no X display";
        return false;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        qCWarning(lcX11) << "typing unavailable: the X server has no XTEST extension";
        XCloseDisplay(display);
        display = nullptr;
        return false;
    }
    return true;
}

X11TextTyper::State::KeyboardState X11TextTyper::State::Neutralise() {
    // Caps Lock would turn "ab" into "AB", a held Shift would shift every key and a held Ctrl or
    // Alt would turn letters into shortcuts: the text is typed on a neutral keyboard instead.
    KeyboardState before;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
        // Of the locks only the Lock modifier is recorded and cleared; others, such as Num Lock,
        // stay as they are.
        before.lockedMods = state.locked_mods & LockMask;
        before.latchedMods = state.latched_mods;
    }
    if (before.lockedMods != 0)
        XkbLockModifiers(display, XkbUseCoreKbd, before.lockedMods, 0);
    if (before.latchedMods != 0)
        XkbLatchModifiers(display, XkbUseCoreKbd, before.latchedMods, 0);
    char keys[32] = {};
    XQueryKeymap(display, keys);
    if (XModifierKeymap* modifiers = XGetModifierMapping(display)) {
        // The map has eight rows of max_keypermod codes, with 0 for an unused slot. A code can
        // stand in more than one row, so it is recorded once and later pressed again once.
        for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
            const KeyCode code = modifiers->modifiermap[i];
            // The key map has one bit per key code: code 50 is bit 2 of byte 6.
            const bool down = code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
            if (down && std::find(before.heldModifiers.begin(), before.heldModifiers.end(), code) ==
                            before.heldModifiers.end()) {
                before.heldModifiers.push_back(code);
                XTestFakeKeyEvent(display, code, False, CurrentTime);
            }
        }
        XFreeModifiermap(modifiers);
    }
    if (before.lockedMods != 0 || !before.heldModifiers.empty()) {
        qCDebug(lcX11) << "typing: released" << before.heldModifiers.size()
                       << "held modifier keys; locks" << Qt::hex << before.lockedMods;
    }
    return before;
}

void X11TextTyper::State::Reinstate(const KeyboardState& before) {
    // The user still holds those keys: press them again, so the keyboard is as it was.
    for (KeyCode code : before.heldModifiers)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    if (before.lockedMods != 0)
        XkbLockModifiers(display, XkbUseCoreKbd, before.lockedMods, before.lockedMods);
    if (before.latchedMods != 0)
        XkbLatchModifiers(display, XkbUseCoreKbd, before.latchedMods, before.latchedMods);
}

std::optional<X11TextTyper::State::Stroke> X11TextTyper::State::FindKey(KeySym keysym) {
    // A borrowed code carries its symbol on both levels, so it needs no Shift and no search of the
    // map.
    if (auto it = borrowed.find(keysym); it != borrowed.end())
        return Stroke{it->second, false};
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    XkbDescPtr map = XkbGetMap(display, XkbAllClientInfoMask, XkbUseCoreKbd);
    if (map == nullptr)
        return std::nullopt;
    std::optional<Stroke> found;
    // The level is the outer loop so that an unshifted key anywhere on the keyboard wins over a
    // shifted one.
    for (int level = 0; level < 2 && !found; ++level) {
        for (int keycode = map->min_key_code; keycode <= map->max_key_code; ++keycode) {
            const int groups = XkbKeyNumGroups(map, keycode);
            if (groups == 0)
                continue;
            // A key with fewer groups than the active layout number is looked up in its first
            // group.
            const int group = state.group < groups ? state.group : 0;
            if (XkbKeyGroupWidth(map, keycode, group) <= level)
                continue;
            if (XkbKeySymEntry(map, keycode, level, group) == keysym) {
                found = Stroke{static_cast<KeyCode>(keycode), level == 1};
                break;
            }
        }
    }
    XkbFreeKeyboard(map, 0, True);
    return found;
}

// Reads the mapping from the server each time, so codes already borrowed show up as taken.
std::optional<KeyCode> X11TextTyper::State::FreeKeycode() {
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode),
                                       maxCode - minCode + 1, &perCode);
    if (syms == nullptr)
        return std::nullopt;
    std::optional<KeyCode> result;
    // From the top: the high codes are the ones no keyboard sends.
    for (int code = maxCode; code >= minCode && !result; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) {
            // Each code has a row of perCode symbols, counted from minCode: with minCode 8 and
            // perCode 7, code 10 starts at index 14. One symbol anywhere in the row rules the code
            // out.
            if (syms[(code - minCode) * perCode + i] != NoSymbol)
                empty = false;
        }
        if (empty)
            result = static_cast<KeyCode>(code);
    }
    XFree(syms);
    return result;
}

std::optional<X11TextTyper::State::Stroke> X11TextTyper::State::Borrow(KeySym keysym) {
    std::optional<KeyCode> code = FreeKeycode();
    if (!code && !spareOrder.empty()) {
        // Every spare code is lent: take back the oldest one. Programs that have not yet read
        // the key typed with it could misread it, so this happens only after a round trip.
        code = spareOrder.front();
        spareOrder.erase(spareOrder.begin());
        std::erase_if(borrowed, [&](const auto& entry) { return entry.second == *code; });
        XSync(display, False);
    }
    if (!code) {
        qCWarning(lcX11) << "typing: no spare key code for key symbol" << Qt::hex << keysym;
        return std::nullopt;
    }
    // The same symbol on both levels keeps the result independent of Shift.
    KeySym pair[2] = {keysym, keysym};
    XChangeKeyboardMapping(display, *code, 2, pair, 1);
    // Waits until the server has handled the new mapping, before Tap presses the key.
    XSync(display, False);
    borrowed[keysym] = *code;
    spareOrder.push_back(*code);
    return Stroke{*code, false};
}

// Shift goes down before the key and comes up after it, so it affects this one character and the
// keyboard is neutral again for the next.
void X11TextTyper::State::Tap(const Stroke& stroke) {
    KeyCode shift = 0;
    if (stroke.shift) {
        shift = XKeysymToKeycode(display, XK_Shift_L);
        if (shift != 0)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
    }
    XTestFakeKeyEvent(display, stroke.keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, stroke.keycode, False, CurrentTime);
    if (shift != 0)
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
}

void X11TextTyper::State::Restore() {
    restoreTimer.stop();
    if (display == nullptr || spareOrder.empty())
        return;
    for (KeyCode code : spareOrder) {
        // Clearing the symbols makes the code look empty again, which is how FreeKeycode
        // recognises a spare one.
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display, code, 2, none, 1);
    }
    XSync(display, False);
    qCDebug(lcX11) << "typing: gave back" << spareOrder.size() << "spare key codes";
    spareOrder.clear();
    borrowed.clear();
}

X11TextTyper::X11TextTyper(int restoreDelayMs) : state_(std::make_unique<State>()) {
    state_->restoreDelayMs = restoreDelayMs;
    state_->restoreTimer.setSingleShot(true);
    // The timer lives in the state this object owns, so it cannot fire after the object is gone.
    QObject::connect(&state_->restoreTimer, &QTimer::timeout, [this] { state_->Restore(); });
}

X11TextTyper::~X11TextTyper() {
    // Must come before the connection is closed: the remapped codes would otherwise stay in the
    // server after it.
    state_->Restore();
    if (state_->display != nullptr)
        XCloseDisplay(state_->display);
}

void X11TextTyper::RestoreSpareKeys() {
    state_->Restore();
}

int X11TextTyper::BorrowedKeyCount() const {
    return static_cast<int>(state_->spareOrder.size());
}

bool X11TextTyper::TypeText(std::u16string_view text) {
    if (!state_->Open())
        return false;
    const State::KeyboardState before = state_->Neutralise();
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step of i skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Half a pair on its own is no character and is left out.
            continue;
        }
        const KeySym keysym = KeysymOfCharacter(c);
        std::optional<State::Stroke> stroke = state_->FindKey(keysym);
        // Borrowing changes the mapping for all programs, so it is tried only when no existing key
        // gives the symbol.
        if (!stroke)
            stroke = state_->Borrow(keysym);
        if (!stroke)
            continue;
        state_->Tap(*stroke);
    }
    state_->Reinstate(before);
    XSync(state_->display, False);
    // Programs look up a key's symbol when they read the event, which may be after this call
    // returns, so the codes are given back later. Starting the timer again restarts the delay, so
    // calls in quick succession keep their codes.
    if (!state_->spareOrder.empty())
        state_->restoreTimer.start(state_->restoreDelayMs);
    // True means the keyboard could be used; characters that found no key were skipped.
    return true;
}

}  // namespace zk

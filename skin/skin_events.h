// The notification a skin page posts to its owner window after each step of a window drag
// (the first user event number plus 200). The owner acts on it only when both signature values
// match, as a message from elsewhere could carry the same event number.
#pragma once

#include <QEvent>
#include <cstdint>

namespace zk {

inline const QEvent::Type kWindowMovedEventType = static_cast<QEvent::Type>(QEvent::User + 200);
inline constexpr uint16_t kWindowMovedSignature16 = 0x4D56;       // "MV"
inline constexpr uint32_t kWindowMovedSignature32 = 0x534B494Eu;  // "SKIN"

class SkinWindowMovedEvent : public QEvent {
  public:
    SkinWindowMovedEvent(uint16_t signature16 = kWindowMovedSignature16,
                         uint32_t signature32 = kWindowMovedSignature32)
        : QEvent(kWindowMovedEventType), signature16_(signature16), signature32_(signature32) {}

    uint16_t Signature16() const { return signature16_; }
    uint32_t Signature32() const { return signature32_; }
    bool IsGenuine() const {
        return signature16_ == kWindowMovedSignature16 && signature32_ == kWindowMovedSignature32;
    }

  private:
    uint16_t signature16_;
    uint32_t signature32_;
};

}  // namespace zk

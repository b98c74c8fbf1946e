/*
 * Answers string requests for backends whose lookup is immediate: the string is read during the
 * call, and only its delivery waits for the application's event loop.
 */
#include "platform/hid/hid_backend.h"

#include <QCoreApplication>
#include <utility>

namespace zk {

void HidBackend::RequestIndexedString(const std::string& path, int index, StringHandler done) {
    HidStringResult result = IndexedString(path, index);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done = std::move(done), result = std::move(result)] {
            if (done) {
                done(result);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace zk

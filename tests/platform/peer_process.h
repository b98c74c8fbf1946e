// A program run as a peer of a test: started with its arguments as words, its output read line by
// line, waited for with deadlines while events flow (never by sleeping).
#pragma once

#include "platform/event_wait.h"

#include <QProcess>
#include <QStringList>
#include <memory>
#include <optional>

namespace zk::test {

class PeerProcess {
  public:
    PeerProcess(const QString& program, const QStringList& arguments) {
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(process_.get(), &QProcess::readyReadStandardOutput,
                         [this] { buffer_ += process_->readAllStandardOutput(); });
        process_->start(program, arguments);
    }
    ~PeerProcess() {
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }

    // The next output line, or an empty optional when none came within `timeoutMs`.
    std::optional<QString> NextLine(int timeoutMs = 10000) {
        EventWait().WaitUntil([this] { return buffer_.contains('\n') || Ended(); }, timeoutMs);
        buffer_ += process_->readAllStandardOutput();
        const qsizetype end = buffer_.indexOf('\n');
        if (end < 0)
            return std::nullopt;
        const QString line = QString::fromUtf8(buffer_.left(end));
        buffer_.remove(0, end + 1);
        return line;
    }

    bool WaitForEnd(int timeoutMs = 10000) {
        return EventWait().WaitUntil([this] { return Ended(); }, timeoutMs);
    }
    bool Ended() const { return process_->state() == QProcess::NotRunning; }
    qint64 ProcessId() const { return process_->processId(); }
    QProcess& process() { return *process_; }

  private:
    std::unique_ptr<QProcess> process_;
    QByteArray buffer_;
};

}  // namespace zk::test

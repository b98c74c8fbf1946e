// A tiny HTTP/1.0 server on 127.0.0.1 for the online-update tests: it serves the files it was
// given, or a redirect, and counts the requests it saw. One request per connection. A response
// may stall: its headers are sent, then nothing more while the connection stays open.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace zk::test {

class LoopbackHttpServer : public QObject {
  public:
    struct Response {
        int status = 200;
        QByteArray body;
        QString location;       // for a redirect
        int failuresFirst = 0;  // answer 503 this many times before serving
        bool stall = false;     // the headers only, then silence
    };

    LoopbackHttpServer() {
        // Port 0 lets the system pick a free port, which Base() then reports.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { Serve(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // `path` as requested, e.g. "/download1707/QV/Twin Play Device/update.ini".
    void Set(const QString& path, Response response) { files_[path] = std::move(response); }
    const QStringList& Requests() const { return requests_; }

  private:
    void Serve(QTcpSocket* socket) {
        QByteArray& buffer = pending_[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) {
            return;
        }
        const QList<QByteArray> words = buffer.left(buffer.indexOf("\r\n")).split(' ');
        pending_.remove(socket);
        const QString path = words.size() >= 2 ? QUrl::fromPercentEncoding(words[1]) : QString();
        requests_ << path;
        QByteArray answer;
        auto it = files_.find(path);
        if (it == files_.end()) {
            answer = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        } else if (it->failuresFirst > 0) {
            --it->failuresFirst;
            answer = "HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n";
        } else if (!it->location.isEmpty()) {
            answer = "HTTP/1.0 302 Found\r\nLocation: " + it->location.toUtf8() +
                     "\r\nContent-Length: 0\r\n\r\n";
        } else {
            answer = "HTTP/1.0 " + QByteArray::number(it->status) +
                     " OK\r\nContent-Length: " + QByteArray::number(it->body.size()) + "\r\n\r\n" +
                     it->body;
        }
        if (it != files_.end() && it->stall) {
            socket->write(answer.left(answer.indexOf("\r\n\r\n") + 4));
            return;
        }
        socket->write(answer);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QMap<QString, Response> files_;
    QMap<QTcpSocket*, QByteArray> pending_;
    QStringList requests_;
};

}  // namespace zk::test

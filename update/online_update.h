// The online application update: learning from the update server that a newer program exists,
// and downloading its installer so that nothing unverified is ever started.
//
// Settings live in "config_main.ini", section "Update": "Check" (1 on, 0 off; on by default) and
// "Server" (the server's base address; nothing is built in, so without it no request is made).
// The update folder on the server is "/download1707/QV/Twin Play Device/" ("Beta/" below it for
// the beta program); it holds the manifest (update_manifest.h), the installer and the notes file.
//
// Safety rules: every address, redirects included, must be HTTPS, except plain HTTP to a
// loopback address (a local test server); a redirect from HTTPS to HTTP is refused. The manifest
// and notes are read up to a small limit; the installer download stops as soon as it grows past
// the manifest's size, and counts as done only when its size and SHA-256 equal the manifest's.
// Until then it is kept under a ".part" name, and a refused file is deleted.
//
// A failed check is tried again `retries` times, `retryIntervalMs` apart (3 times, 10 s). A
// transfer that receives nothing for `transferTimeoutMs` (30 s) fails: a server that sends its
// headers and then stops can never hold the check or the download for ever.
#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "update/update_manifest.h"

namespace zk {

struct OnlineUpdateSettings {
    bool check = true;
    QString server;
};

// Reads the settings from "config_main.ini" in `configDir`.
OnlineUpdateSettings ReadOnlineUpdateSettings(const std::filesystem::path& configDir);

// The update folder on the server.
QString UpdateFolder(bool beta);

// HTTPS, or HTTP to a loopback host.
bool UpdateAddressAllowed(const QUrl& url);

// Download progress in percent, counted in units of 10240 bytes: 0 below one unit of total.
int DownloadPercent(std::int64_t received, std::int64_t total);

class OnlineUpdate : public QObject {
    Q_OBJECT
  public:
    struct Options {
        ProgramVersion current{};
        bool beta = false;
        int retries = 3;
        int retryIntervalMs = 10000;
        int transferTimeoutMs = 30000;
    };

    // Why the last download failed.
    enum class DownloadFailure { None, Cancelled, Stalled, Refused };

    OnlineUpdate(OnlineUpdateSettings settings, Options options, QObject* parent = nullptr);
    ~OnlineUpdate() override;

    // Whether a check may run at all: switched on and a server set.
    bool Enabled() const;
    // Fetches the manifest (then the notes file). Does nothing when not enabled or already busy.
    void CheckForUpdate();
    bool Checking() const { return checking_; }
    // A newer program than the running one is on the server.
    bool Available() const { return available_; }
    const std::optional<UpdateManifest>& Manifest() const { return manifest_; }
    // The installer's release notes in `languageCode`, else English, else empty.
    std::string Notes(const std::string& languageCode) const;
    // The notes of another update file (a device's built-in firmware) from the same notes file.
    std::string NotesFor(const std::string& fileName, const std::string& languageCode) const;

    // Downloads the installer into `folder` (created when missing). Ends with DownloadFinished.
    void StartDownload(const QString& folder);
    bool Downloading() const { return reply_ != nullptr && downloading_; }
    // Stops a running check or download; a download ends as failed (Cancelled), its partial file
    // removed.
    void Cancel();
    DownloadFailure LastDownloadFailure() const { return lastFailure_; }

    QUrl AddressOf(const QString& fileName) const;

  Q_SIGNALS:
    // After the check's last try: ok when the manifest was read.
    void CheckFinished(bool ok);
    void DownloadProgress(int percent);
    // `path` is the verified installer when ok; `error` says why not otherwise.
    void DownloadFinished(bool ok, const QString& path, const QString& error);

  private:
    enum class Fetch { Manifest, Notes, Installer };
    void Start(Fetch what, const QString& fileName);
    void OnReadyRead();
    void OnFinished();
    void CheckFailed(const QString& why);
    void FinishDownload(bool ok, const QString& error);

    OnlineUpdateSettings settings_;
    Options options_;
    QNetworkAccessManager network_;
    QTimer retryTimer_;
    int retriesLeft_ = 0;
    bool checking_ = false;
    bool available_ = false;
    std::optional<UpdateManifest> manifest_;
    std::vector<std::string> notes_;

    QPointer<QNetworkReply> reply_;
    Fetch fetch_ = Fetch::Manifest;
    bool downloading_ = false;
    QByteArray text_;
    std::unique_ptr<QFile> file_;
    QString finalPath_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    std::int64_t received_ = 0;
    QString failure_;
    DownloadFailure failureKind_ = DownloadFailure::None;
    DownloadFailure lastFailure_ = DownloadFailure::None;
};

}  // namespace zk

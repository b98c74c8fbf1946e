#include "update/online_update.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "qorlib/ini_file.h"
#include "qorlib/language_choice.h"
#include "update/release_notes.h"

Q_LOGGING_CATEGORY(lcOnline, "zk.update.online", QtWarningMsg)

namespace zk {

// Without a loaded settings file the defaults of OnlineUpdateSettings stand. Any value of Check
// other than 0 leaves checking on, and so does a missing one.
OnlineUpdateSettings ReadOnlineUpdateSettings(const std::filesystem::path& configDir) {
    OnlineUpdateSettings settings;
    const auto ini = IniFile::Load(MainConfigFile(configDir));
    if (!ini) {
        return settings;
    }
    settings.check = ini->ReadString("Update", "Check", "1") != "0";
    settings.server = QString::fromStdString(ini->ReadString("Update", "Server", ""));
    return settings;
}

QString UpdateFolder(bool beta) {
    return beta ? QStringLiteral("/download1707/QV/Twin Play Device/Beta/")
                : QStringLiteral("/download1707/QV/Twin Play Device/");
}

// HTTPS is allowed to every host, plain HTTP just to this machine. Start applies this to the first
// address and the redirect handler to each later one.
bool UpdateAddressAllowed(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme != QLatin1String("http")) {
        return false;
    }
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    // This parses a written IP address and looks up no name, so an http host name other than
    // localhost gives a null address and is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Counts in whole units of 10240 bytes: 15000 of 25000 bytes are 1 of 2 units and give 50. A total
// below one unit returns 0 first, which also prevents a division by zero, and more bytes than the
// total stay at 100.
int DownloadPercent(std::int64_t received, std::int64_t total) {
    constexpr std::int64_t kUnit = 10240;
    if (total < kUnit || received < 0) {
        return 0;
    }
    const std::int64_t percent = (received / kUnit) * 100 / (total / kUnit);
    return static_cast<int>(std::min<std::int64_t>(percent, 100));
}

OnlineUpdate::OnlineUpdate(OnlineUpdateSettings settings, Options options, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), options_(options) {
    retryTimer_.setSingleShot(true);
    retryTimer_.setInterval(options_.retryIntervalMs);
    connect(&retryTimer_, &QTimer::timeout, this,
            [this] { Start(Fetch::Manifest, kUpdateManifestName); });
    // Redirects are looked at one by one (OnFinished never sees an unchecked one).
    network_.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

OnlineUpdate::~OnlineUpdate() {
    // Disconnected first, because abort emits finished, and OnFinished would otherwise run and
    // emit signals on an object being destroyed.
    if (reply_ != nullptr) {
        reply_->disconnect(this);
        reply_->abort();
    }
    if (file_) {
        file_->remove();
    }
}

bool OnlineUpdate::Enabled() const {
    return settings_.check && !settings_.server.trimmed().isEmpty();
}

QUrl OnlineUpdate::AddressOf(const QString& fileName) const {
    QUrl url(settings_.server.trimmed());
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + UpdateFolder(options_.beta) + fileName);
    return url;
}

void OnlineUpdate::CheckForUpdate() {
    // checking_ stays true while the retry timer runs and no reply exists, so a second call cannot
    // start a parallel check. A running download blocks the check through reply_.
    if (!Enabled() || checking_ || reply_ != nullptr) {
        return;
    }
    checking_ = true;
    retriesLeft_ = options_.retries;
    Start(Fetch::Manifest, kUpdateManifestName);
}

std::string OnlineUpdate::Notes(const std::string& languageCode) const {
    if (!manifest_) {
        return {};
    }
    return ReleaseNotes(notes_, manifest_->installer, languageCode);
}

std::string OnlineUpdate::NotesFor(const std::string& fileName,
                                   const std::string& languageCode) const {
    return ReleaseNotes(notes_, fileName, languageCode);
}

void OnlineUpdate::Start(Fetch what, const QString& fileName) {
    fetch_ = what;
    text_.clear();
    received_ = 0;
    failure_.clear();
    failureKind_ = DownloadFailure::None;
    const QUrl url = AddressOf(fileName);
    if (!UpdateAddressAllowed(url)) {
        const QString why = QStringLiteral("the update server must be an https:// address");
        qCWarning(lcOnline) << "refused" << url.toString() << ":" << why;
        if (what == Fetch::Installer) {
            FinishDownload(false, why);
        } else {
            checking_ = false;
            Q_EMIT CheckFinished(false);
        }
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("zarkemo-4100/" ZK_VERSION_TEXT));
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(options_.transferTimeoutMs);
    reply_ = network_.get(request);
    qCDebug(lcOnline) << "fetching" << url.toString();
    connect(reply_, &QNetworkReply::readyRead, this, &OnlineUpdate::OnReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &OnlineUpdate::OnFinished);
    connect(reply_, &QNetworkReply::redirected, this, [this, from = url](const QUrl& to) {
        // No step down from HTTPS to HTTP, and nowhere but where a first address may point.
        const bool downgrade =
            from.scheme() == QLatin1String("https") && to.scheme() != QLatin1String("https");
        if (downgrade || !UpdateAddressAllowed(to)) {
            qCWarning(lcOnline) << "refused the redirect to" << to.toString();
            failure_ = QStringLiteral("the server redirected to a refused address");
            reply_->abort();
            return;
        }
        Q_EMIT reply_->redirectAllowed();
    });
    if (what == Fetch::Installer) {
        connect(reply_, &QNetworkReply::downloadProgress, this,
                [this](qint64 received, qint64 /*total*/) {
                    if (manifest_ && downloading_) {
                        Q_EMIT DownloadProgress(DownloadPercent(received, manifest_->size));
                    }
                });
    }
}

void OnlineUpdate::OnReadyRead() {
    if (reply_ == nullptr) {
        return;
    }
    const QByteArray data = reply_->readAll();
    // Counted before the limits are tested, so a block that goes over the limit is neither kept
    // nor written.
    received_ += data.size();
    if (fetch_ != Fetch::Installer) {
        if (received_ > kUpdateTextLimit) {
            failure_ = QStringLiteral("the server sent more than a manifest or notes file holds");
            reply_->abort();
            return;
        }
        text_ += data;
        return;
    }
    if (received_ > manifest_->size) {
        failure_ = QStringLiteral("the download is larger than the manifest says");
        reply_->abort();
        return;
    }
    hash_.addData(data);
    if (file_->write(data) != data.size()) {
        failure_ = QStringLiteral("cannot write ") + file_->fileName();
        reply_->abort();
    }
}

void OnlineUpdate::OnFinished() {
    QNetworkReply* reply = reply_;
    if (reply == nullptr) {
        return;
    }
    reply_ = nullptr;
    reply->deleteLater();
    if (failure_.isEmpty() && reply->error() == QNetworkReply::OperationCanceledError) {
        // Not aborted here: the transfer timeout ended it.
        failure_ =
            QStringLiteral("the server sent nothing for %1 ms").arg(options_.transferTimeoutMs);
        failureKind_ = DownloadFailure::Stalled;
    }
    if (failure_.isEmpty() && reply->error() != QNetworkReply::NoError) {
        failure_ = reply->errorString();
    }
    if (failure_.isEmpty()) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 0 && status != 200) {
            failure_ = QStringLiteral("the server answered %1").arg(status);
        }
    }

    switch (fetch_) {
        case Fetch::Manifest: {
            if (!failure_.isEmpty()) {
                CheckFailed(failure_);
                return;
            }
            ManifestResult parsed = ParseUpdateManifest(text_.toStdString());
            if (!parsed.manifest) {
                CheckFailed(QString::fromStdString(parsed.error));
                return;
            }
            manifest_ = std::move(parsed.manifest);
            available_ = manifest_->version > options_.current;
            qCInfo(lcOnline) << "the server offers"
                             << ProgramVersionText(manifest_->version).c_str()
                             << (available_ ? "(newer)" : "(not newer)");
            notes_.clear();
            if (available_ && !manifest_->notes.empty()) {
                Start(Fetch::Notes, QString::fromStdString(manifest_->notes));
                return;
            }
            checking_ = false;
            Q_EMIT CheckFinished(true);
            return;
        }
        case Fetch::Notes:
            // Notes are a courtesy: without them the update is still offered.
            if (failure_.isEmpty()) {
                notes_ = SplitNoteLines(text_.toStdString());
            } else {
                qCWarning(lcOnline) << "no release notes:" << failure_;
            }
            checking_ = false;
            Q_EMIT CheckFinished(true);
            return;
        case Fetch::Installer:
            if (!failure_.isEmpty()) {
                FinishDownload(false, failure_);
                return;
            }
            if (received_ != manifest_->size) {
                FinishDownload(false, QStringLiteral("the download ended after %1 of %2 bytes")
                                          .arg(received_)
                                          .arg(manifest_->size));
                return;
            }
            if (hash_.result().toHex() != QByteArray::fromStdString(manifest_->sha256)) {
                FinishDownload(false, QStringLiteral("the download's SHA-256 differs from the "
                                                     "manifest's"));
                return;
            }
            FinishDownload(true, {});
            return;
    }
}

void OnlineUpdate::CheckFailed(const QString& why) {
    qCWarning(lcOnline) << "update check failed:" << why;
    // With two retries set, the manifest is asked for up to three times before CheckFinished
    // reports false. A manifest that cannot be parsed uses up retries too.
    if (retriesLeft_ > 0) {
        --retriesLeft_;
        retryTimer_.start();
        return;
    }
    checking_ = false;
    Q_EMIT CheckFinished(false);
}

void OnlineUpdate::StartDownload(const QString& folder) {
    lastFailure_ = DownloadFailure::Refused;
    if (!manifest_ || reply_ != nullptr || downloading_) {
        Q_EMIT DownloadFinished(false, {}, QStringLiteral("no update to download"));
        return;
    }
    if (!QDir().mkpath(folder)) {
        Q_EMIT DownloadFinished(false, {}, QStringLiteral("cannot create ") + folder);
        return;
    }
    const QString name = QString::fromStdString(manifest_->installer);
    finalPath_ = QDir(folder).filePath(name);
    file_ = std::make_unique<QFile>(finalPath_ + QStringLiteral(".part"));
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString error = QStringLiteral("cannot write ") + file_->fileName();
        file_.reset();
        Q_EMIT DownloadFinished(false, {}, error);
        return;
    }
    hash_.reset();
    downloading_ = true;
    Q_EMIT DownloadProgress(0);
    Start(Fetch::Installer, name);
}

void OnlineUpdate::Cancel() {
    if (reply_ != nullptr) {
        failure_ = QStringLiteral("cancelled");
        failureKind_ = DownloadFailure::Cancelled;
        reply_->abort();
    }
}

void OnlineUpdate::FinishDownload(bool ok, const QString& errorIn) {
    QString error = errorIn;
    downloading_ = false;
    if (!file_) {
        Q_EMIT DownloadFinished(false, {}, error);
        return;
    }
    file_->close();
    QString path;
    if (ok) {
        QFile::remove(finalPath_);
        ok = file_->rename(finalPath_);
        path = finalPath_;
        if (!ok) {
            error = QStringLiteral("cannot name the download ") + finalPath_;
        }
    }
    if (!ok) {
        // A refused file is never left where it could be started.
        file_->remove();
        qCWarning(lcOnline) << "installer download refused:" << error;
    }
    file_.reset();
    lastFailure_ =
        ok ? DownloadFailure::None
           : (failureKind_ != DownloadFailure::None ? failureKind_ : DownloadFailure::Refused);
    Q_EMIT DownloadProgress(ok ? 100 : 0);
    Q_EMIT DownloadFinished(ok, ok ? path : QString(), ok ? QString() : error);
}

}  // namespace zk

// Points XDG_RUNTIME_DIR at a fresh folder that only the owner may use, for as long as this object
// lives, so test and benchmark programs never touch the user's runtime folder.
#pragma once

#include <QFile>
#include <QTemporaryDir>

namespace zk::test {

class PrivateRuntimeDir {
  public:
    PrivateRuntimeDir() {
        if (dir_.isValid()) {
            QFile::setPermissions(dir_.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
        }
    }

  private:
    QTemporaryDir dir_;
};

}  // namespace zk::test

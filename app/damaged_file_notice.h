// Tells the user, once, about the damaged files that the loaders of the configuration folder met
// (qorlib/damaged_file.h): which file was replaced by defaults and where its damaged copy is,
// or which was left alone because something that is no file stood in its place.
#pragma once

#include <QString>

#include "qorlib/damaged_file.h"

class QWidget;

namespace zk {

// The notice of one note in the current language, naming the file and its copy by their names
// (the box's detail line gives their folder).
QString DamagedFileNoticeText(const DamagedFileNote& note);

// Takes the notes made so far and shows each in a message box over `over`.
void TellDamagedFiles(QWidget* over);

}  // namespace zk

#pragma once

#include <QString>

class QObject;
class QValidator;

// Values that are stored one per line, fields separated by TAB (accounts, favourite folders):
// a TAB, CR or LF inside one would shift or split its line when the file is read back.
namespace quobra::OneLine {

bool BreaksLine(const QString& text);
// For the fields where such values are typed: refuses any text that holds one, so typing or
// pasting it changes nothing.
QValidator* NewValidator(QObject* parent);

} // namespace quobra::OneLine

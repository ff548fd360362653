// SPDX-License-Identifier: MIT
#include "app/accepted_files.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "formats/input_shapes.h"

namespace pellora::app {
namespace {

// Each extension with its dot (".txt") or as a file pattern ("*.txt").
QStringList extensionsWith(const QString& prefix) {
    QStringList out;
    for (const QString& extension : acceptedFileExtensions()) out.append(prefix + extension);
    return out;
}

// "a, b and c": `lastTwo` ("%1 and %2") joins the last item to the others.
QString joined(const QStringList& items, const QString& lastTwo) {
    if (items.size() < 2) return items.value(0);
    return lastTwo.arg(items.first(items.size() - 1).join(QStringLiteral(", ")), items.last());
}

QStringList qStrings(const std::vector<std::string_view>& words) {
    QStringList out;
    for (std::string_view word : words) out.append(QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())));
    return out;
}

}  // namespace

QStringList acceptedFileExtensions() { return qStrings(import::claimedExtensions()); }

QStringList acceptedFileNamePatterns() { return qStrings(import::claimedNamePatterns()); }

QString acceptedExtensionsListed() { return extensionsWith(QStringLiteral(".")).join(QStringLiteral(", ")); }

QString dropAreaHint() {
    return QCoreApplication::translate("AcceptedFiles", "Drop %1 files here, or click (Ctrl+O)")
        .arg(joined(extensionsWith(QStringLiteral(".")), QCoreApplication::translate("AcceptedFiles", "%1 or %2")));
}

QString openDialogFilter() {
    return QCoreApplication::translate("AcceptedFiles", "Pellora sessions (%1)")
        .arg((extensionsWith(QStringLiteral("*.")) + acceptedFileNamePatterns()).join(QLatin1Char(' ')));
}

QString refusedExtensionReason() {
    return QCoreApplication::translate("AcceptedFiles", "only %1 files can be imported")
        .arg(joined(extensionsWith(QStringLiteral(".")), QCoreApplication::translate("AcceptedFiles", "%1 and %2")));
}

QString refusedFilesMessage() {
    return QCoreApplication::translate("AcceptedFiles", "Nothing imported: %1").arg(refusedExtensionReason());
}

QString fileNamesListed(const QStringList& paths) {
    QStringList names;
    names.reserve(paths.size());
    for (const QString& path : paths) names.append(QFileInfo(path).fileName());
    return names.join(QStringLiteral(", "));
}

}  // namespace pellora::app

import QtQuick.Dialogs
import Vynora.Ui
import Vynora.Avatar

// The desktop's gallery: a file dialog for pictures in the user's picture folder.
FileDialog {
    id: dialog

    required property AvatarFileChoice choice

    title: I18n.t("Bild auswählen")
    fileMode: FileDialog.OpenFile
    nameFilters: [I18n.t("Bilder") + " (*.png *.jpg *.jpeg *.webp *.gif *.bmp)"]
    onAccepted: dialog.choice.choose(dialog.selectedFile)
    onRejected: dialog.choice.cancel()
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Gallery

// "Foto entfernen?": the photo goes from the gallery and from the channel's chat.
Dialog {
    id: dialog

    signal confirmed

    objectName: "galleryRemoveDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: GalleryTexts.text("Foto entfernen?")

    Label {
        width: Theme.dialogWidth
        text: GalleryTexts.text("Das Foto wird auch aus dem Channel-Chat entfernt.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    footer: RowLayout {
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: dialog.objectName + "Cancel"
            text: GalleryTexts.text("Abbrechen")
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: dialog.objectName + "Confirm"
            text: GalleryTexts.text("Löschen")
            flat: true
            onClicked: {
                dialog.accept();
                dialog.confirmed();
            }
        }
    }
}

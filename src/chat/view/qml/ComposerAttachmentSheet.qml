import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Shared

// The attachment sheet: "Galerie", "Kamera", "Video", "Datei auswählen". The desktop has no
// camera, so "Kamera" picks a photo file as "Galerie" does.
Drawer {
    id: sheet

    property var texts: ({})
    // The entry whose file dialog is open.
    property string entry

    signal picked(url file, string entry)

    objectName: "composerAttachmentSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: entries.implicitHeight + 2 * Theme.spacingMedium
    modal: true
    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusLarge
    }

    function choose(name: string) {
        sheet.entry = name;
        dialog.nameFilters = name === "file" ? [] : name === "video"
            ? [sheet.texts.video + " (*.mp4 *.mov *.webm *.mkv *.avi)"]
            : [I18n.t("Bilder") + " (*.png *.jpg *.jpeg *.webp *.gif *.bmp *.heic)"];
        dialog.open();
    }

    ColumnLayout {
        id: entries
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: 0

        ComposerSheetEntry {
            objectName: "composerAttach_gallery"
            Layout.fillWidth: true
            codePoint: 0xE413  // photo_library
            text: sheet.texts.gallery
            onClicked: sheet.choose("gallery")
        }

        ComposerSheetEntry {
            objectName: "composerAttach_camera"
            Layout.fillWidth: true
            codePoint: 0xE412  // photo_camera
            text: sheet.texts.camera
            onClicked: sheet.choose("camera")
        }

        ComposerSheetEntry {
            objectName: "composerAttach_video"
            Layout.fillWidth: true
            codePoint: 0xE04B  // videocam
            text: sheet.texts.video
            onClicked: sheet.choose("video")
        }

        ComposerSheetEntry {
            objectName: "composerAttach_file"
            Layout.fillWidth: true
            codePoint: 0xE24D  // insert_drive_file
            text: sheet.texts.chooseFile
            onClicked: sheet.choose("file")
        }
    }

    FileDialog {
        id: dialog
        fileMode: FileDialog.OpenFile
        onAccepted: {
            sheet.picked(dialog.selectedFile, sheet.entry);
            sheet.close();
        }
        onRejected: sheet.close()
    }
}

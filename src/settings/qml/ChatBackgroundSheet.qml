import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Settings

// The chat background sheet: "Aus Galerie wählen" always, "Hintergrund entfernen" while a picture
// is set. Both close the sheet first.
Drawer {
    id: sheet

    readonly property ChatBackgroundController picture: chosen

    objectName: "chatBackgroundSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: column.implicitHeight + 2 * Theme.spacingLarge
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.cardBackground
    }

    ChatBackgroundController {
        id: chosen
    }

    // The desktop's gallery: a file dialog for pictures.
    FileDialog {
        id: gallery
        objectName: "chatBackgroundDialog"
        title: I18n.t("Bild auswählen")
        fileMode: FileDialog.OpenFile
        nameFilters: [I18n.t("Bilder") + " (*.png *.jpg *.jpeg *.webp *.gif *.bmp)"]
        onAccepted: chosen.choose(gallery.selectedFile)
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingMedium
        spacing: 0

        SheetHandle {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
        }
        Label {
            objectName: "chatBackgroundTitle"
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingLarge
            Layout.bottomMargin: Theme.spacingLarge
            horizontalAlignment: Text.AlignHCenter
            text: chosen.title
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
            font.weight: Font.Bold
        }
        SettingsRow {
            objectName: "chatBackgroundChoose"
            iconCode: 0xE3F4 // photo
            iconColour: Theme.primary
            title: chosen.chooseLabel
            chevron: false
            onClicked: {
                sheet.close();
                gallery.open();
            }
        }
        SettingsRow {
            objectName: "chatBackgroundRemove"
            visible: chosen.hasPicture
            iconCode: 0xE872 // delete
            iconColour: Theme.error
            title: chosen.removeLabel
            titleColour: Theme.error
            chevron: false
            onClicked: {
                sheet.close();
                chosen.remove();
            }
        }
        Item {
            Layout.preferredHeight: Theme.spacingLarge
        }
    }
}

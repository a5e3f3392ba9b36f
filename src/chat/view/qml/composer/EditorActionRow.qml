import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Shared

// The buttons of the plugins' edit dialogs, at the right: "Löschen" (only where something can be
// deleted), "Abbrechen" and "Sichern"; shrunk as a whole where the row is too narrow.
Item {
    id: row

    // Shows the delete button.
    property bool deletable: false
    // Empty: the German source texts through the translation table.
    property string deleteLabel
    property string cancelLabel
    property string saveLabel
    // The save button takes input only while this holds.
    property bool saveEnabled: true

    signal deleteRequested
    signal cancelRequested
    signal saveRequested

    objectName: "editorActionRow"
    implicitWidth: buttons.implicitWidth
    implicitHeight: buttons.implicitHeight

    RowLayout {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        transformOrigin: Item.Right
        scale: row.width > 0 && row.width < implicitWidth ? row.width / implicitWidth : 1

        Button {
            objectName: "editorDelete"
            visible: row.deletable
            flat: true
            leftPadding: Theme.editorButtonPadding
            rightPadding: Theme.editorButtonPadding
            Layout.rightMargin: Theme.editorDeleteGap
            text: row.deleteLabel !== "" ? row.deleteLabel : I18n.t("Löschen")
            Material.foreground: Theme.error
            onClicked: row.deleteRequested()
        }
        Button {
            objectName: "editorCancel"
            flat: true
            leftPadding: Theme.editorButtonPadding
            rightPadding: Theme.editorButtonPadding
            text: row.cancelLabel !== "" ? row.cancelLabel : I18n.t("Abbrechen")
            onClicked: row.cancelRequested()
        }
        Button {
            objectName: "editorSave"
            flat: true
            leftPadding: Theme.editorButtonPadding
            rightPadding: Theme.editorButtonPadding
            text: row.saveLabel !== "" ? row.saveLabel : I18n.t("Sichern")
            enabled: row.saveEnabled
            onClicked: row.saveRequested()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// A board without columns: its icon, its heading and a line; a manager gets "Spalte erstellen"
// with its add icon.
ColumnLayout {
    id: view

    property bool manager: false

    signal createColumn

    objectName: "kanbanEmptyBoard"
    spacing: Theme.spacingMedium

    MaterialIcon {
        Layout.alignment: Qt.AlignHCenter
        // view_column
        codePoint: 0xE8EC
        color: Theme.textMuted
        font.pixelSize: Theme.iconHuge
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        text: I18n.t("Noch keine Spalten")
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }
    Label {
        objectName: "kanbanEmptyBoardHint"
        Layout.alignment: Qt.AlignHCenter
        text: I18n.t("Erstelle deine erste Spalte um loszulegen.")
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.textSmall
    }
    Button {
        id: createButton
        objectName: "kanbanEmptyCreateColumn"
        Layout.alignment: Qt.AlignHCenter
        visible: view.manager
        highlighted: true
        text: I18n.t("Spalte erstellen")
        onClicked: view.createColumn()
        contentItem: RowLayout {
            spacing: Theme.spacingSmall
            MaterialIcon {
                // add
                codePoint: 0xE145
                color: Theme.onBadge
                font.pixelSize: Theme.iconSmall
            }
            Text {
                text: createButton.text
                textFormat: Text.PlainText
                color: Theme.onBadge
                font.pixelSize: Theme.textBody
                font.bold: true
            }
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The columns of one list: the heading, the note, a row per column with its kind, move up,
// rename and delete, and the button that adds one. Every change is written at once.
Item {
    id: columnsEditor

    required property string spaceId
    required property string boardId

    objectName: "memberColumnsEditor"

    MemberColumnsController {
        id: columns
        spaceId: columnsEditor.spaceId
        boardId: columnsEditor.boardId
    }

    Flickable {
        anchors.fill: parent
        contentHeight: editor.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: editor
            objectName: "memberColumnsList"
            x: Theme.spacingLarge
            y: Theme.spacingSmall
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall

            Label {
                text: I18n.t("Spalten")
                font.weight: Font.Bold
                color: Theme.textPrimary
            }
            Label {
                Layout.fillWidth: true
                text: I18n.t("Eine gelöschte Spalte nimmt die Werte nicht mit — sie sind wieder da, sobald die Spalte zurückkommt.")
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Repeater {
                model: columns.columns
                delegate: RowLayout {
                    id: row
                    required property string key
                    required property string label
                    required property string kindName
                    required property string kind
                    required property bool first
                    required property int index
                    objectName: "memberColumn_" + key
                    Layout.fillWidth: true
                    spacing: Theme.spacingMedium
                    MaterialIcon {
                        // tag, event, check_box, list, notes
                        codePoint: row.kind === "zahl" ? 0xE9EF : row.kind === "datum" ? 0xE878 : row.kind === "jaNein" ? 0xE834 : row.kind === "auswahl" ? 0xE896 : 0xE26C
                        font.pixelSize: Theme.iconMedium
                        color: Theme.textSecondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            text: row.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                        }
                        Label {
                            text: row.kindName
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                    ToolButton {
                        objectName: "memberColumnUp_" + row.key
                        visible: !row.first
                        onClicked: columns.moveUp(row.index)
                        contentItem: MaterialIcon {
                            // arrow_upward
                            codePoint: 0xE5D8
                            font.pixelSize: Theme.iconMedium
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    ToolButton {
                        objectName: "memberColumnRename_" + row.key
                        onClicked: prompt.ask(I18n.t("Spalte umbenennen"), row.label, row.label, text => columns.renameColumn(row.key, text))
                        contentItem: MaterialIcon {
                            // edit
                            codePoint: 0xE3C9
                            font.pixelSize: Theme.iconMedium
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    ToolButton {
                        objectName: "memberColumnDelete_" + row.key
                        onClicked: columns.deleteColumn(row.index)
                        contentItem: MaterialIcon {
                            // delete
                            codePoint: 0xE872
                            font.pixelSize: Theme.iconMedium
                            color: Theme.error
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
            Button {
                objectName: "memberColumnAdd"
                text: I18n.t("Spalte hinzufügen")
                flat: true
                onClicked: prompt.ask(I18n.t("Neue Spalte"), I18n.t("z. B. Beitragsart"), "", text => columns.addColumn(text))
            }
        }
    }

    MemberListTextDialog {
        id: prompt
    }
}

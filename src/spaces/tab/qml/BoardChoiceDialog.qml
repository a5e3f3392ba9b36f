pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The boards of one plugin in a channel to choose from: each with the plugin's icon, its name
// and, when it has one, a smaller second line; "Abbrechen" or closing otherwise chooses none.
Dialog {
    id: dialog

    property int icon
    property var boards: []

    signal chosen(string boardId)

    objectName: "boardChoiceDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : 360, 400)

    ColumnLayout {
        width: parent.width
        spacing: 0

        Repeater {
            model: dialog.boards

            delegate: ItemDelegate {
                id: row

                required property var modelData

                objectName: "boardChoice_" + row.modelData.id
                Layout.fillWidth: true
                onClicked: {
                    dialog.close();
                    dialog.chosen(row.modelData.id);
                }

                contentItem: RowLayout {
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        codePoint: dialog.icon
                        color: Theme.primary
                        font.pixelSize: Theme.iconMedium
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: row.modelData.subtitle.length > 0
                            text: row.modelData.subtitle
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "boardChoiceCancel"
            text: I18n.t("Abbrechen")
            flat: true
            onClicked: dialog.reject()
        }
    }
}

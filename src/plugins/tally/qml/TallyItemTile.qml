import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One item of a sheet: name, unit price and the line total from one stroke on; at the right the
// take-back button (muted at 0; a long press deletes when `deletable`), the count and the green
// add button. `editable` puts an edit icon beside the name, whose tap asks for editing.
Rectangle {
    id: tile

    required property string key
    required property string name
    required property string price
    required property int count
    required property string line
    required property bool muted
    property bool editable: false
    property bool deletable: true

    signal added
    signal takenBack
    signal deleteAsked
    signal editAsked

    objectName: "tallyItem_" + tile.key
    implicitHeight: row.implicitHeight + 2 * Theme.spacingMedium
    radius: Theme.radiusSmall
    color: Theme.cardBackground

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny
            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "tallyItemName"
                    Layout.fillWidth: !tile.editable
                    text: tile.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.weight: Font.Bold
                }
                MaterialIcon {
                    visible: tile.editable
                    // edit
                    codePoint: 0xE3C9
                    font.pixelSize: Theme.iconTiny
                    color: Theme.textSecondary
                }
                Item {
                    visible: tile.editable
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "tallyItemPrice"
                text: tile.price
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Label {
                objectName: "tallyItemLine"
                visible: tile.line !== ""
                text: tile.line
                textFormat: Text.PlainText
                color: Theme.textTertiary
                font.pixelSize: Theme.textCaption
            }
            TapHandler {
                enabled: tile.editable
                onTapped: tile.editAsked()
            }
        }
        Rectangle {
            id: takeBack
            objectName: "tallyItemTakeBack"
            implicitWidth: Theme.buttonHeight * 0.8
            implicitHeight: Theme.buttonHeight * 0.8
            radius: Theme.radiusSmall
            color: tile.muted ? Theme.background : Theme.surface
            border.width: 1
            border.color: tile.muted ? Theme.divider : Theme.textSecondary
            MaterialIcon {
                anchors.centerIn: parent
                // remove
                codePoint: 0xE15B
                font.pixelSize: Theme.iconSmall
                color: tile.muted ? Theme.textFaint : Theme.textPrimary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (!tile.muted)
                        tile.takenBack();
                }
                onPressAndHold: {
                    if (tile.deletable)
                        tile.deleteAsked();
                }
            }
        }
        Label {
            objectName: "tallyItemCount"
            Layout.preferredWidth: Theme.buttonHeight
            horizontalAlignment: Text.AlignHCenter
            text: tile.count
            textFormat: Text.PlainText
            color: tile.muted ? Theme.textFaint : Theme.textPrimary
            font.pixelSize: Theme.textTitle
            font.weight: Font.Bold
        }
        Rectangle {
            objectName: "tallyItemAdd"
            implicitWidth: Theme.buttonHeight * 1.4
            implicitHeight: Theme.buttonHeight * 0.8
            radius: Theme.radiusSmall
            color: Theme.success
            MaterialIcon {
                anchors.centerIn: parent
                // add
                codePoint: 0xE145
                font.pixelSize: Theme.iconMedium
                color: Theme.onBadge
            }
            MouseArea {
                anchors.fill: parent
                onClicked: tile.added()
            }
        }
    }
}

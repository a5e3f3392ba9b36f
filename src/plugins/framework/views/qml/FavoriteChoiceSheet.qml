import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.PluginViews

// The favourite choice of a long-pressed tool: its title and one action that marks or unmarks
// it; closing the sheet any other way changes nothing.
Drawer {
    id: sheet

    required property ToolsHubController hub
    // The action was tapped before the sheet closed.
    property bool chosen: false
    readonly property var choice: hub.choice

    objectName: "favoriteChoiceSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: column.implicitHeight + 2 * Theme.spacingSmall
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.surface
    }

    readonly property bool asked: choice.toolId !== undefined
    onAskedChanged: {
        if (asked) {
            chosen = false;
            open();
        } else {
            close();
        }
    }
    onClosed: {
        if (sheet.asked)
            sheet.hub.answerFavorite(sheet.chosen);
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingSmall
        spacing: 0

        Label {
            objectName: "favoriteChoiceTitle"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingLarge
            text: sheet.choice.title ?? ""
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
        }
        ItemDelegate {
            objectName: "favoriteChoiceAction"
            Layout.fillWidth: true
            onClicked: {
                sheet.chosen = true;
                sheet.close();
            }

            contentItem: RowLayout {
                spacing: Theme.spacingLarge

                MaterialIcon {
                    codePoint: sheet.choice.actionIcon ?? 0
                    color: Theme.primary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    objectName: "favoriteChoiceLabel"
                    Layout.fillWidth: true
                    text: sheet.choice.actionLabel ?? ""
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
            }
        }
    }
}

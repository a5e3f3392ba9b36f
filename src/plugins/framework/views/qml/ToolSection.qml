import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.PluginViews

// One section of the hub: its header (expand state, icon, title, count) toggles the list of its
// tools, which fades in and out.
ColumnLayout {
    id: block

    required property var section
    property bool expanded: section.expanded

    signal toolOpened(string toolId)
    signal expandedToggled(bool expanded)
    signal favoriteAsked(string toolId)

    objectName: "toolSection_" + section.key
    spacing: 0

    ItemDelegate {
        objectName: "toolSectionHeader_" + block.section.key
        Layout.fillWidth: true
        onClicked: {
            block.expanded = !block.expanded;
            block.expandedToggled(block.expanded);
        }

        contentItem: RowLayout {
            spacing: Theme.spacingMedium

            MaterialIcon {
                objectName: "toolSectionExpandIcon"
                // expand_more while open, chevron_right while closed
                codePoint: block.expanded ? 0xE5CF : 0xE5CC
                color: Theme.textSecondary
                font.pixelSize: Theme.iconMedium
            }
            Rectangle {
                Layout.preferredWidth: ToolMetrics.sectionIconBox
                Layout.preferredHeight: ToolMetrics.sectionIconBox
                radius: Theme.radiusSmall
                color: Theme.primaryTint

                MaterialIcon {
                    anchors.centerIn: parent
                    codePoint: block.section.icon
                    color: Theme.primary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                objectName: "toolSectionTitle"
                Layout.fillWidth: true
                text: block.section.title
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            CountBadge {
                objectName: "toolSectionCount"
                count: block.section.count
            }
        }
    }

    ColumnLayout {
        objectName: "toolSectionTools"
        Layout.fillWidth: true
        spacing: 0
        visible: opacity > 0
        opacity: block.expanded ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: ToolMetrics.sectionFadeMs
            }
        }

        Repeater {
            model: block.expanded ? block.section.tools : []

            delegate: ToolCard {
                required property var modelData

                Layout.fillWidth: true
                tool: modelData
                onOpened: block.toolOpened(modelData.id) // qmllint disable unqualified
                onFavoriteAsked: block.favoriteAsked(modelData.id) // qmllint disable unqualified
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.App
import Vynora.Shared
import Vynora.Home

// One tab of the bottom bar or the rail: its icon (filled while selected) with the tab's count
// or quiet dot, and its label below.
ItemDelegate {
    id: button

    required property int tabIndex
    required property var tab
    required property HomeController home

    readonly property bool selected: home.selectedTab === tabIndex
    readonly property int count: tabIndex === 0 ? home.chatsUnreadCount : tabIndex === 1 ? home.communitiesUnreadCount : 0
    readonly property bool quiet: tabIndex === 1 && home.hasQuietSpaces

    implicitHeight: Theme.homeNavBarHeight
    onClicked: home.selectTab(tabIndex)
    background: Item {}

    contentItem: ColumnLayout {
        spacing: 0

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            codePoint: button.selected ? button.tab.selectedIcon : button.tab.icon
            color: button.selected ? Theme.primary : Theme.textSecondary
            font.pixelSize: Theme.iconSmall

            Rectangle {
                objectName: "tabBadge"
                visible: button.count > 0
                anchors.left: parent.right
                anchors.leftMargin: -Theme.spacingSmall
                anchors.top: parent.top
                anchors.topMargin: -Theme.spacingSmall / 2
                height: Theme.homeTabBadgeHeight
                width: Math.max(height, children[0].implicitWidth + Theme.spacingSmall / 2)
                radius: height / 2
                color: Theme.homeUnreadBadge

                Label {
                    objectName: "tabBadgeText"
                    anchors.centerIn: parent
                    text: button.count >= 100 ? "99+" : String(button.count)
                    textFormat: Text.PlainText
                    color: Theme.homeOnAccent
                    font.pixelSize: Theme.textCaption
                    font.weight: Font.Bold
                }
            }
            Rectangle {
                objectName: "reiter-leiser-punkt"
                visible: button.count === 0 && button.quiet
                anchors.left: parent.right
                anchors.leftMargin: -Theme.spacingSmall / 2
                anchors.top: parent.top
                width: Theme.homeQuietDot
                height: Theme.homeQuietDot
                radius: width / 2
                color: Theme.primary
            }
        }
        Label {
            objectName: "tabLabel"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            text: button.tab.label
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: button.selected ? Theme.primary : Theme.textSecondary
            font.pixelSize: Theme.textCaption
            font.weight: button.selected ? Font.DemiBold : Font.Normal
        }
    }
}

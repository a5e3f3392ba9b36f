import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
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
    // Narrow sides: the rail's labels ("Communities", "Einstellungen") keep their whole width.
    leftPadding: Theme.spacingTiny
    rightPadding: Theme.spacingTiny
    onClicked: home.selectTab(tabIndex)
    background: Item {}

    contentItem: ColumnLayout {
        spacing: 0

        TabBadgeIcon {
            objectName: "tabIcon"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            codePoint: button.selected ? button.tab.selectedIcon : button.tab.icon
            count: button.count
            quiet: button.quiet
            color: button.selected ? Theme.primary : Theme.textSecondary
        }
        Label {
            objectName: "tabLabel"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: button.tab.label
            textFormat: Text.PlainText
            maximumLineCount: 1
            // A long label set in the chosen tab's heavier weight shrinks a little to keep its
            // whole width ("Communities"); only below the smallest size it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.textCaption - 2
            elide: Text.ElideRight
            color: button.selected ? Theme.primary : Theme.textSecondary
            font.pixelSize: Theme.textCaption
            font.weight: button.selected ? Font.DemiBold : Font.Normal
        }
    }
}

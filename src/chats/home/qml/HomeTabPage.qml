import QtQuick
import QtQuick.Controls
import Vynora.Shared

// A tab whose page is not built yet: its title, and below it what the tab already offers.
Page {
    id: page

    required property string pageTitle
    default property alias entries: entryColumn.data

    background: Rectangle {
        color: Theme.background
    }

    Label {
        id: title
        objectName: "tabPageTitle"
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingPage
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(Theme.homeTabPageWidth, parent.width - 2 * Theme.spacingLarge)
        text: page.pageTitle
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textTitle
        font.weight: Font.Bold
    }

    Column {
        id: entryColumn
        objectName: "tabPageEntries"
        anchors.top: title.bottom
        anchors.topMargin: Theme.spacingLarge
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(Theme.homeTabPageWidth, parent.width - 2 * Theme.spacingLarge)
    }
}

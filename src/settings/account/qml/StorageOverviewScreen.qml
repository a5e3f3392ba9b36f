pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces
import Vynora.SettingsAccount

// "/settings/storage": how much of the own server storage is used (the space screens' usage
// view for the own account) and how the storage works.
Page {
    id: screen

    readonly property var texts: overview.texts

    objectName: "storageOverviewScreen"
    background: Rectangle {
        color: Theme.background
    }

    StorageOverviewTexts {
        id: overview
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                visible: Navigation.depth > 1
                onClicked: Navigation.back()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                objectName: "storageOverviewTitle"
                Layout.fillWidth: true
                // Without the back button the title keeps the page's margin.
                Layout.leftMargin: Navigation.depth > 1 ? 0 : Theme.spacingLarge
                text: screen.texts.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textTitle
            }
        }
    }

    Flickable {
        id: page

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: page.width - 2 * Theme.spacingLarge
            spacing: 0

            SpaceStorageUsageView {
                objectName: "ownStorageUsage"
                Layout.fillWidth: true
                showOwn: true
            }
            Label {
                objectName: "storageOverviewHeading"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingXLarge
                text: screen.texts.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textHeading
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "storageOverviewExplanation"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingSmall
                text: screen.texts.explanation
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textRowSubtitle
                lineHeight: Theme.lineHeightLoose
            }
        }
    }
}

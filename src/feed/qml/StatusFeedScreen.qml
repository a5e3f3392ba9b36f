import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Feed

// The feed tab: the status posts of every joined status room, newest first, in a column of 600
// in the middle of the tab; the floating button opens the composer.
Page {
    id: screen

    readonly property StatusFeedController feed: controller
    readonly property var texts: controller.texts

    objectName: "statusFeedScreen"
    background: Item {}

    StatusFeedController {
        id: controller
    }

    BusyIndicator {
        objectName: "feedLoading"
        anchors.centerIn: parent
        visible: controller.loading
        running: visible
    }

    ListView {
        id: list
        objectName: "feedList"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(Theme.homeTabPageWidth, parent.width)
        visible: !controller.loading && !controller.empty
        model: controller.entries
        spacing: 0
        header: Item {
            height: Theme.spacingSmall
        }
        footer: Item {
            height: 88
        }
        // Pulling past the top reloads.
        onDragEnded: {
            if (list.contentY < -Theme.spacingXXLarge)
                controller.reload();
        }

        delegate: StatusPostCard {
            width: list.width // qmllint disable unqualified
            feed: screen.feed // qmllint disable unqualified
        }
    }

    // No posts after the first load.
    ColumnLayout {
        objectName: "feedEmpty"
        visible: !controller.loading && controller.empty
        anchors.top: parent.top
        anchors.topMargin: screen.height / 4
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(Theme.homeTabPageWidth, parent.width - 2 * Theme.spacingLarge)
        spacing: Theme.spacingSmall

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            // dynamic_feed
            codePoint: 0xEFFF
            color: Theme.textPrimary
            opacity: 0.5
            font.pixelSize: Theme.iconHuge
        }
        Label {
            objectName: "feedEmptyTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: screen.texts.emptyTitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.textEmptyTitle
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        Label {
            objectName: "feedEmptyHint"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.texts.emptyHint
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            color: Theme.textPrimary
        }
    }

    RoundButton {
        objectName: "feedComposeButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: 56
        height: 56
        onClicked: screen.openComposer()
        background: Rectangle {
            radius: width / 2
            color: Theme.primary
        }
        contentItem: MaterialIcon {
            // edit
            codePoint: 0xE047
            color: Theme.textPrimary
            font.pixelSize: Theme.iconMedium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    function openComposer() {
        composerLoader.active = true;
    }

    Loader {
        id: composerLoader
        active: false
        sourceComponent: StatusComposer {
            parent: screen // qmllint disable unqualified
            onDone: posted => {
                screen.forceActiveFocus();
                controller.composerClosed(posted);
                composerLoader.active = false;
            }
        }
    }
}

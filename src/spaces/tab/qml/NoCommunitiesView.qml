import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// The pane when the account has joined no space: while the first room list is still arriving it
// says so; afterwards it offers to create a space and, unless already a member, to join the
// community space.
Item {
    id: view

    required property SpacesPageController controller
    readonly property var texts: view.controller.texts
    readonly property bool loaded: view.controller.roomListLoaded

    objectName: "noCommunitiesView"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(view.width - 2 * Theme.spacingLarge, implicitWidth)
        spacing: Theme.spacingMedium

        BusyIndicator {
            objectName: "noCommunitiesLoading"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            visible: !view.loaded
            running: visible
        }
        MaterialIcon {
            objectName: "noCommunitiesIcon"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            visible: view.loaded
            // people
            codePoint: 0xE7FB
            color: Theme.textFaint
            font.pixelSize: Theme.iconHuge
        }
        Label {
            objectName: "noCommunitiesTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: view.loaded ? view.texts.noCommunities : view.texts.loadingTitle
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
            font.weight: Font.DemiBold
        }
        Label {
            objectName: "noCommunitiesLine"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: view.loaded ? view.texts.createOrJoin : view.texts.loadingLine
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "joinDefaultSpace"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            visible: view.loaded && view.controller.joinDefaultOffered
            flat: true
            onClicked: view.controller.joinDefaultSpace()

            contentItem: RowLayout {
                spacing: Theme.spacingSmall

                MaterialIcon {
                    // group
                    codePoint: 0xE7EF
                    color: Theme.primary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    text: view.texts.joinDefault
                    textFormat: Text.PlainText
                    color: Theme.primary
                    font.pixelSize: Theme.textBody
                }
            }
            background: Rectangle {
                color: Theme.background
                border.width: 1
                border.color: Theme.primary
                radius: Theme.radiusSmall
            }
        }
        Button {
            id: createSpaceButton

            objectName: "noCommunitiesCreateSpace"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            highlighted: true
            onClicked: view.controller.createSpace()

            contentItem: RowLayout {
                spacing: Theme.spacingSmall

                MaterialIcon {
                    // add
                    codePoint: 0xE145
                    color: createSpaceButton.Material.primaryHighlightedTextColor
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    text: view.texts.createSpace
                    textFormat: Text.PlainText
                    color: createSpaceButton.Material.primaryHighlightedTextColor
                    font.pixelSize: Theme.textBody
                }
            }
        }
    }
}

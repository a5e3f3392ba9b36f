import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.ChatInfo
import Vynora.Elements
import Vynora.Shared

// "Mitglied einladen": a sheet from the bottom at 70 % of the height that its handle drags
// between 40 % and 90 % (below 40 % it closes); the directory searched as the user types, one
// tap per result invites. It stays open for more invitations.
Drawer {
    id: sheet

    property string roomId
    readonly property var texts: invites.texts
    // The share of the window's height the sheet takes.
    property real share: 0.7

    objectName: "inviteMemberSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: parent ? parent.height * sheet.share : 0
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusLarge
    }
    onAboutToShow: {
        sheet.share = 0.7;
        invites.clear();
    }
    onOpened: searchField.forceActiveFocus()

    InviteMemberController {
        id: invites
        roomId: sheet.roomId
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingMedium

        // The handle: dragging it changes the sheet's height.
        Rectangle {
            objectName: "inviteSheetHandle"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            implicitWidth: Theme.iconMedium
            implicitHeight: Theme.spacingSmall / 2
            radius: height / 2
            color: Theme.textFaint

            DragHandler {
                id: drag
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                property real startShare: 0.7
                onActiveChanged: {
                    if (drag.active) {
                        drag.startShare = sheet.share;
                    } else if (sheet.share < 0.4) {
                        sheet.close();
                    }
                }
                onTranslationChanged: {
                    if (!drag.active || !sheet.parent)
                        return;
                    const wanted = drag.startShare - drag.translation.y / sheet.parent.height;
                    sheet.share = Math.min(0.9, Math.max(0.39, wanted));
                }
            }
        }
        Label {
            objectName: "inviteSheetTitle"
            Layout.fillWidth: true
            text: sheet.texts.inviteMember
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSheetTitle
            font.weight: Font.DemiBold
        }
        TextField {
            id: searchField
            objectName: "inviteSearchField"
            Layout.fillWidth: true
            placeholderText: sheet.texts.searchUsers
            leftPadding: searchIcon.width + 2 * Theme.spacingSmall
            rightPadding: clearButton.visible ? clearButton.width + Theme.spacingSmall : Theme.spacingSmall
            text: invites.query
            onTextEdited: invites.query = searchField.text
            Keys.onDownPressed: resultList.forceActiveFocus()

            MaterialIcon {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacingSmall
                anchors.verticalCenter: parent.verticalCenter
                codePoint: 0xE8B6
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            ToolButton {
                id: clearButton
                objectName: "inviteSearchClear"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: searchField.text.length > 0
                onClicked: {
                    invites.clear();
                    searchField.forceActiveFocus();
                }
                contentItem: MaterialIcon {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    codePoint: 0xE14C
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "inviteSearching"
                anchors.centerIn: parent
                running: invites.searching
                visible: invites.searching
            }
            ListView {
                id: resultList
                objectName: "inviteResults"
                anchors.fill: parent
                clip: true
                visible: !invites.searching && invites.results.length > 0
                model: invites.results
                keyNavigationEnabled: true
                Keys.onUpPressed: event => {
                    if (resultList.currentIndex <= 0)
                        searchField.forceActiveFocus();
                    else
                        event.accepted = false;
                }
                // qmllint disable unqualified
                delegate: UserTile {
                    id: result

                    required property var modelData
                    required property int index

                    objectName: "inviteResult"
                    user: result.modelData.user
                    highlighted: ListView.isCurrentItem && ListView.view.activeFocus
                    onTapped: invites.invite(result.userId)

                    trailing: Component {
                        MaterialIcon {
                            codePoint: 0xE7FE
                            color: Theme.primary
                            font.pixelSize: Theme.progressSmall
                        }
                    }
                }
            }
            // qmllint enable unqualified
            Label {
                objectName: "inviteEmpty"
                anchors.centerIn: parent
                visible: !invites.searching && invites.results.length === 0
                text: invites.emptyText
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
        }
    }
}

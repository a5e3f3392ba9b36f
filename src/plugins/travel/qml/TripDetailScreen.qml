pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.ChatInfo
import Vynora.Elements
import Vynora.PluginModules
import Vynora.Plugins
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// One trip on its store (a travel room's, or the personal one without a room): the app bar's
// edit, fellow travellers or sharing, and delete; the five tabs. A personal trip is shared into a
// new group or an existing chat, and this screen then gives way to the trip's screen in the room.
Page {
    id: screen

    required property string tripId
    required property string roomId
    property bool memberSheet: false
    property bool memberSheetShown: false
    readonly property TripDetailController controller: trip

    objectName: "tripDetailScreen"
    title: trip.name
    background: Rectangle {
        color: Theme.background
    }

    TripDetailController {
        id: trip
        tripId: screen.tripId
        roomId: screen.roomId
        onMembersRequested: invite.open()
        onShareSheetRequested: shareSheet.open()
        onChooserRequested: chooser.open()
        onCloseRequested: Navigation.back()
    }

    // The member sheet of a new group, once after the first frame while the screen stands.
    Timer {
        interval: 0
        running: screen.memberSheet && trip.shared && !screen.memberSheetShown
        onTriggered: {
            screen.memberSheetShown = true;
            if (screen.visible)
                invite.open();
        }
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "tripTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            BarButton {
                objectName: "tripEdit"
                visible: trip.found
                tip: I18n.t("Reise bearbeiten")
                // edit
                glyph: 0xE3C9
                onClicked: {
                    trip.fillEdit(editDialog.form);
                    editDialog.startEdit();
                }
            }
            BarButton {
                objectName: "tripShare"
                visible: trip.found
                tip: trip.shared ? I18n.t("Mitreisende") : I18n.t("Reise teilen")
                // group, share
                glyph: trip.shared ? 0xE7EF : 0xE80D
                onClicked: trip.shareOrMembers()
            }
            BarButton {
                objectName: "tripDelete"
                visible: trip.found
                tip: PluginLabels.remove()
                // delete
                glyph: 0xE872
                tint: Theme.error
                onClicked: {
                    if (trip.shared)
                        codeDialog.confirmWithCode("trip", PluginLabels.remove(), I18n.t("Reise löschen"), trip.deleteMessage());
                    else
                        plainDelete.ask(trip.tripId, trip.deleteQuestion());
                }
            }
        }
    }

    Label {
        objectName: "tripMissing"
        anchors.centerIn: parent
        visible: !trip.found
        text: I18n.t("Noch keine Reisen geplant")
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textLarge
    }

    ColumnLayout {
        anchors.fill: parent
        visible: trip.found
        spacing: 0
        TabBar {
            id: tabs
            objectName: "tripTabs"
            Layout.fillWidth: true
            Repeater {
                model: trip.tabs
                delegate: TabButton {
                    required property string modelData
                    required property int index
                    objectName: "tripTab_" + index
                    width: implicitWidth
                    text: modelData
                }
            }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex
            TripTimelineTabPage {
                trip: screen.controller
            }
            TripStaysTabPage {
                trip: screen.controller
            }
            TripDocumentsTabPage {
                trip: screen.controller
            }
            TripPackingTabPage {
                trip: screen.controller
            }
            TripBudgetTabPage {
                trip: screen.controller
            }
        }
    }

    TripDialog {
        id: editDialog
        mode: "edit"
        onConfirmed: form => trip.saveEdit(form)
    }
    Connections {
        target: trip
        function onSaved(done) {
            editDialog.finish(done);
        }
    }

    CodeConfirmDialog {
        id: codeDialog
        objectName: "tripDeleteCode"
        onAnswered: (subject, confirmed) => {
            if (confirmed)
                trip.deleteTrip();
        }
    }
    TripDeleteDialog {
        id: plainDelete
        onAccepted: trip.deleteTrip()
    }

    InviteMemberSheet {
        id: invite
        roomId: screen.roomId
    }

    Drawer {
        id: shareSheet
        objectName: "tripShareSheet"
        edge: Qt.BottomEdge // qmllint disable type
        width: screen.width
        height: shareColumn.implicitHeight + 2 * Theme.spacingLarge
        modal: true
        background: Rectangle {
            color: Theme.surface
            radius: Theme.radiusLarge
        }
        ColumnLayout {
            id: shareColumn
            anchors.fill: parent
            anchors.margins: Theme.spacingLarge
            spacing: Theme.spacingSmall
            Label {
                text: I18n.t("Reise teilen")
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textLarge
                font.weight: Font.Bold
            }
            Label {
                Layout.fillWidth: true
                text: I18n.t("Alle Beteiligten sehen dieselbe Planung und können sie bearbeiten — Ende-zu-Ende verschlüsselt.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Theme.dividerThickness
                color: Theme.divider
            }
            Choice {
                objectName: "tripShareExisting"
                // chat
                glyph: 0xE0B7
                title: I18n.t("An bestehenden Chat hängen")
                line: I18n.t("Gruppenchat oder 1:1-Chat")
                onChosen: {
                    shareSheet.close();
                    trip.chooseChat();
                }
            }
            Choice {
                objectName: "tripShareNew"
                // group_add
                glyph: 0xE7F0
                title: I18n.t("Neue Gruppe für diese Reise")
                line: I18n.t("Eigener Raum, Mitreisende einladen")
                onChosen: {
                    shareSheet.close();
                    trip.shareNew();
                }
            }
        }
    }

    Drawer {
        id: chooser
        objectName: "tripChatChooser"
        edge: Qt.BottomEdge // qmllint disable type
        width: screen.width
        height: Math.min(chooserColumn.implicitHeight + 2 * Theme.spacingLarge, screen.height * 0.7)
        modal: true
        background: Rectangle {
            color: Theme.surface
            radius: Theme.radiusLarge
        }
        ColumnLayout {
            id: chooserColumn
            anchors.fill: parent
            anchors.margins: Theme.spacingLarge
            spacing: Theme.spacingSmall
            Label {
                text: I18n.t("Chat wählen")
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textLarge
                font.weight: Font.Bold
            }
            Label {
                Layout.fillWidth: true
                text: I18n.t("Alle Mitglieder dieses Chats planen mit.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Theme.dividerThickness
                color: Theme.divider
            }
            ListView {
                id: chats
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: contentHeight
                clip: true
                model: trip.chats
                delegate: Choice {
                    id: row
                    required property string key
                    required property string name
                    required property bool direct
                    required property string subtitle
                    objectName: "tripChat_" + row.key
                    width: chats.width
                    // person, group
                    glyph: row.direct ? 0xE7FD : 0xE7EF
                    title: row.name
                    line: row.subtitle
                    onChosen: {
                        chooser.close();
                        trip.shareInto(row.key);
                    }
                }
            }
        }
    }

    Popup {
        objectName: "tripSharing"
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: Overlay.overlay
        visible: trip.sharing
        background: Rectangle {
            color: Theme.dialogBackground
            radius: Theme.radiusLarge
        }
        BusyIndicator {
            running: true
        }
    }

    component BarButton: ToolButton {
        id: bar
        property string tip
        property int glyph
        property color tint: Theme.textPrimary
        ToolTip.visible: hovered
        ToolTip.text: bar.tip
        Accessible.name: bar.tip
        contentItem: MaterialIcon {
            codePoint: bar.glyph
            font.pixelSize: Theme.iconSmall
            color: bar.tint
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    component Choice: ItemDelegate {
        id: choice
        property int glyph
        property string title
        property string line
        signal chosen
        Layout.fillWidth: true
        onClicked: choice.chosen()
        contentItem: RowLayout {
            spacing: Theme.spacingMedium
            MaterialIcon {
                codePoint: choice.glyph
                font.pixelSize: Theme.iconSmall
                color: Theme.primary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    text: choice.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                Label {
                    objectName: "tripChoiceLine"
                    Layout.fillWidth: true
                    visible: choice.line !== ""
                    text: choice.line
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }
}

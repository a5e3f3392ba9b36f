import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Pickers

// "Teilen mit": the chats the user may post in, by section, with a search; a chosen chat gets
// the shared files and text. While the send runs only the progress ring shows. The qmllint of
// Qt 6.4 takes the page's ids inside a delegate for unqualified.
Page {
    id: screen

    // Local paths of the shared files and the shared text, as the share handling hands them.
    property var sharedFiles: []
    property string sharedText

    readonly property ShareTargetPickerController controller: picker
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: picker.texts

    objectName: "shareTargetPicker"
    title: screen.texts.title
    focus: true
    background: Rectangle {
        color: Theme.background
    }

    ShareTargetPickerController {
        id: picker
        files: screen.sharedFiles
        text: screen.sharedText
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall

            ToolButton {
                objectName: "shareBack"
                activeFocusOnTab: false
                contentItem: MaterialIcon {
                    codePoint: 0xE5C4
                    color: Theme.foreground
                    font.pixelSize: Theme.iconSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: picker.close()
            }
            Label {
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    BusyIndicator {
        objectName: "shareSending"
        anchors.centerIn: parent
        visible: picker.sending
        running: picker.sending
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        visible: !picker.sending
        spacing: Theme.spacingMedium

        PickerSearchField {
            id: search
            objectName: "shareSearch"
            Layout.fillWidth: true
            focus: true
            placeholderText: screen.texts.search
            text: picker.query
            onTextEdited: picker.query = text
            Keys.onDownPressed: list.forceActiveFocus()
            Keys.onReturnPressed: list.sendCurrent()
        }

        ListView {
            id: list
            objectName: "shareList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: picker.rows.count > 0
            clip: true
            activeFocusOnTab: true
            keyNavigationEnabled: true
            model: picker.rows
            ScrollBar.vertical: ScrollBar {}
            // A new list has no current row; the keyboard starts on the first.
            onActiveFocusChanged: {
                if (activeFocus && currentIndex < 0 && count > 0)
                    currentIndex = 0;
            }

            function sendCurrent() {
                if (currentItem)
                    picker.sendTo((currentItem as RoomPickerRow).roomId);
            }

            section.property: "section"
            section.delegate: Label {
                required property string section
                objectName: "shareSectionHeader"
                width: ListView.view.width
                topPadding: Theme.spacingLarge
                bottomPadding: Theme.spacingSmall
                leftPadding: Theme.spacingLarge
                text: section
                textFormat: Text.PlainText
                color: Theme.primary
                font.pixelSize: Theme.textSmall
                font.weight: Font.DemiBold
            }

            delegate: RoomPickerRow {
                id: shareRow
                avatarSize: Theme.shareAvatarSize
                highlighted: list.activeFocus && ListView.isCurrentItem // qmllint disable unqualified
                onClicked: picker.sendTo(shareRow.roomId) // qmllint disable unqualified
            }

            Keys.onReturnPressed: sendCurrent()
            Keys.onEnterPressed: sendCurrent()
        }

        Label {
            objectName: "shareEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: picker.rows.count === 0
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: screen.texts.empty
            textFormat: Text.PlainText
            color: Theme.textSecondary
        }
    }

    // Wherever the keyboard is on the page (the router's view holds it until Tab moves it in).
    Shortcut {
        sequence: "Esc"
        enabled: screen.visible
        onActivated: picker.close()
    }
}

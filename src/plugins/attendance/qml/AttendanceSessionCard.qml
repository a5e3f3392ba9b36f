import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Attendance
import Vynora.Elements
import Vynora.Shared

// One session: the day badge, title and "EEE, dd.MM.yyyy", "3/5" (green when everybody came)
// over "Anwesend". A tap opens the session; for those who edit the list a long press or a swipe
// towards the start asks before the session goes.
SwipeDelegate {
    id: card

    required property string key
    required property string title
    required property int day
    required property string date
    required property string count
    required property bool full
    property bool canEdit: false

    signal opened(string key)
    signal deleteAsked(string key, string title)

    objectName: "attendanceSessionCard_" + card.key
    swipe.enabled: card.canEdit
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    onClicked: card.opened(card.key)
    onPressAndHold: {
        if (card.canEdit)
            card.deleteAsked(card.key, card.title);
    }
    // The card goes back at once; the question decides.
    swipe.onCompleted: {
        card.swipe.close();
        card.deleteAsked(card.key, card.title);
    }
    swipe.right: Rectangle {
        // The parent goes first when the card is removed.
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        color: Theme.error
        radius: Theme.radiusSmall
        MaterialIcon {
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingLarge
            anchors.verticalCenter: parent.verticalCenter
            // delete
            codePoint: 0xE872
            font.pixelSize: Theme.iconMedium
            color: Theme.onBadge
        }
    }
    contentItem: RowLayout {
        spacing: Theme.spacingMedium
        Rectangle {
            implicitWidth: Theme.avatarRow
            implicitHeight: Theme.avatarRow
            radius: height / 2
            color: Qt.alpha(Theme.primary, Theme.tintOpacity)
            Label {
                anchors.centerIn: parent
                text: card.day
                textFormat: Text.PlainText
                font.weight: Font.Bold
                color: Theme.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny
            Label {
                objectName: "attendanceSessionTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "attendanceSessionDate"
                Layout.fillWidth: true
                text: card.date
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
        ColumnLayout {
            spacing: 0
            Label {
                objectName: "attendanceSessionCount"
                Layout.alignment: Qt.AlignRight
                text: card.count
                textFormat: Text.PlainText
                font.pixelSize: Theme.textLarge
                font.weight: Font.Bold
                color: card.full ? Theme.success : Theme.primary
            }
            Label {
                Layout.alignment: Qt.AlignRight
                text: AttendanceWords.of("present")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textCaption
                color: Theme.textSecondary
            }
        }
    }
}

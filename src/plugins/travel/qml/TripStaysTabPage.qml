pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// "Unterkünfte": the trip's stays by arrival; a tap opens the stay's editor, a swipe removes it,
// "+" adds one.
Item {
    id: page

    required property TripDetailController trip
    readonly property TripStaysTab controller: tab

    objectName: "tripStaysTab"

    TripStaysTab {
        id: tab
        trip: page.trip
        shown: page.visible
        onStayReopened: editor.start()
    }
    TripStayForm {
        id: stayForm
    }

    Label {
        objectName: "staysEmpty"
        anchors.centerIn: parent
        visible: tab.empty
        text: I18n.t("Unterkunft hinzufügen")
        textFormat: Text.PlainText
        color: Theme.textMuted
    }

    ListView {
        id: rows
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        bottomMargin: Theme.listFabClearance
        spacing: Theme.spacingSmall
        clip: true
        visible: !tab.empty
        model: tab.rows
        delegate: TripSwipeCard {
            id: card
            required property string key
            required property string name
            required property string dates
            required property string booking

            objectName: "stayRow_" + card.key
            width: rows.width
            onClicked: {
                if (tab.openStay(card.key, stayForm))
                    editor.start();
            }
            onRemoved: tab.removeStay(card.key)
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // hotel
                    codePoint: 0xE53A
                    font.pixelSize: Theme.iconMedium
                    color: Theme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        objectName: "stayDates"
                        Layout.fillWidth: true
                        text: card.dates
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: card.booking !== ""
                        text: card.booking
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                MaterialIcon {
                    // chevron_right
                    codePoint: 0xE5CC
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textMuted
                }
            }
        }
    }

    TripAddButton {
        objectName: "tripStayAdd"
        onClicked: {
            tab.newStay(stayForm);
            editor.start();
        }
    }

    TripStayEditor {
        id: editor
        form: stayForm
        onAnswered: result => tab.finishStay(stayForm, result)
    }
}

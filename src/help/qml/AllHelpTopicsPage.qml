import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Help
import Vynora.Shared

// "Alle Hilfethemen": every help topic under its group's heading, one card each with its title,
// its summary and a chevron; a card opens its topic. The arrow keys and Tab move between the
// cards, Enter opens the current one.
Page {
    id: page

    readonly property HelpTopicCards topics: topicCards
    readonly property int currentIndex: cards.currentIndex

    signal topicRequested(string key)
    signal backRequested

    objectName: "allHelpTopicsPage"
    background: Rectangle {
        color: Theme.background
    }

    HelpTopicCards {
        id: topicCards
        languageCode: I18n.languageCode
    }

    header: HelpAppBar {
        title: HelpTexts.allTopicsTitle(I18n.languageCode)
        onBackRequested: page.backRequested()
    }

    StackView.onActivated: cards.forceActiveFocus()

    function openCurrent() {
        const key = topicCards.keyAt(cards.currentIndex)
        if (key !== "")
            page.topicRequested(key)
    }

    ListView {
        id: cards
        objectName: "helpTopicCards"
        // As wide as the help page's text, in the middle.
        width: Math.min(Theme.readableWidth, parent.width - 2 * Theme.spacingLarge)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        topMargin: Theme.spacingSmall
        bottomMargin: Theme.spacingLarge
        clip: true
        focus: true
        spacing: Theme.spacingSmall
        model: topicCards.cards
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Keys.onTabPressed: event => {
            if (cards.currentIndex < cards.count - 1)
                cards.incrementCurrentIndex()
            else
                event.accepted = false
        }
        Keys.onBacktabPressed: event => {
            if (cards.currentIndex > 0)
                cards.decrementCurrentIndex()
            else
                event.accepted = false
        }
        Keys.onReturnPressed: page.openCurrent()
        Keys.onEnterPressed: page.openCurrent()

        // A group's heading stands above its first card.
        delegate: Column {
            id: entry

            required property int index
            required property var modelData

            readonly property bool current: entry.ListView.isCurrentItem && entry.ListView.view.activeFocus

            objectName: "helpTopicEntry"
            width: entry.ListView.view.width
            spacing: Theme.spacingSmall

            Label {
                objectName: "helpGroupTitle"
                width: entry.width
                visible: entry.modelData.firstInGroup
                topPadding: entry.index === 0 ? Theme.spacingSmall : Theme.spacingLarge
                text: entry.modelData.groupTitle
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.weight: Font.Bold
                font.letterSpacing: Theme.helpCaptionSpacing
            }

            Rectangle {
                id: card
                objectName: "helpTopicCard"
                width: entry.width
                implicitHeight: cardRow.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Theme.primaryTint
                border.width: entry.current ? 2 : 0
                border.color: Theme.primary

                RowLayout {
                    id: cardRow
                    anchors.fill: parent
                    anchors.leftMargin: Theme.spacingLarge
                    anchors.rightMargin: Theme.spacingMedium
                    spacing: Theme.spacingMedium

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingSmall / 2

                        Label {
                            objectName: "helpTopicCardTitle"
                            Layout.fillWidth: true
                            text: entry.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.textBody
                            font.weight: Font.DemiBold
                        }
                        Label {
                            objectName: "helpTopicCardSummary"
                            Layout.fillWidth: true
                            text: entry.modelData.summary
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                    MaterialIcon {
                        codePoint: 0xE5CC
                        color: Theme.textSecondary
                        font.pixelSize: Theme.helpIcon
                    }
                }

                // The qmllint of Qt 6.4 takes the page's id inside the delegate for unqualified; the
                // delegate is only made by this list.
                TapHandler {
                    onTapped: {
                        entry.ListView.view.currentIndex = entry.index
                        page.openCurrent() // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
